// Where the world map's fountain jets and train parts stand. The asset kit draws the fountain
// and the train around these same points, so they live apart from the screen's code.
#pragma once

#include "engine/Types.h"

/// A picture placed on the world map: its file, its rotation in degrees and its position.
struct Placed {
    const char* picture;
    float rotation;
    engine::Vec2 position;
};

/// The three water jets on the fountain object, in its own picture's points (y up).
extern const engine::Vec2 kFountainJets[3];

/// Train parts 0 … 15 on the layer; the passengers 1 … 3 sit in part 0, their y counted
/// down from its top. Parts kFirstWheel … kLastWheel are the wheels, which turn on a ride.
extern const Placed kTrainParts[16];
/// The first and last wheel among the train parts, and the part drawn in front.
inline constexpr int kFirstWheel = 5, kLastWheel = 14, kFrontPart = 15;
