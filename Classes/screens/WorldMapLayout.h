// What stands where on the world map: its three discs, the objects on them, the fountain's
// jets and the train's parts. The asset kit draws the fountain and the train around these
// same points, so they live apart from the screen's code.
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

/// The world disc's size and centre, and where it stands on the layer; the middle disc's rim.
inline constexpr float kDiscSize = 3195;
inline const engine::Vec2 kDiscCentre{1597.5f, 1597.5f};
inline const engine::Vec2 kDiscPosition{512, -1174.27f};
inline constexpr float kMidRimRadius = 1494.5f;

/// The far disc's four objects.
extern const Placed kFarObjects[4];
/// World objects 1 … kWorldObjectCount on the world disc (index 0 unused).
inline constexpr int kWorldObjectCount = 38;
extern const Placed kWorldObjects[kWorldObjectCount + 1];

/// World objects by what they are. The stations are objects kFirstStation … kLastStation, in
/// the order of the table of games; some stations have parts of their own beside them.
inline constexpr int kFountain = 7, kRocketPad = 8, kRocket = 25, kBalloons = 23;
/// Object 2 and its blinking light, drawn as an object of its own in the same place.
inline constexpr int kBlinkerStand = 2, kBlinker = 24;
inline constexpr int kFirstStation = 12, kLastStation = 21;
inline constexpr int kBalloonPopStation = 18, kMemoryCardsStation = 19, kCarRideStation = 21;
/// The two cards leaning on the memory cards station, and the car beside the car ride's.
inline constexpr int kLeaningCards[2] = {26, 27};
inline constexpr int kCarRideCar = 28;
inline const engine::Vec2 kRocketPadPosition{89.087f, 1857.749f};
inline const engine::Vec2 kTrackPosition{526.73f, 4.724f};
