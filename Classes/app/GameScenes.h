// Where each game starts: the one place the world map, the letter pickers and the leave
// overlay ask for a game's scene. A game that is not in the build yet opens as an empty
// layer carrying its class name, so the roads to it can already be walked and checked.
#pragma once

#include "engine/Scene.h"

#include <string>

/// The ten games, by their screen classes.
enum class Game {
    AbcWriteCapital,
    AbcWriteSmall,
    ConnectLetters,
    AlphabetPictures,
    FindPictures,
    TouchLetter,
    BallonPop,
    CardMatch,
    JIgShowPuzzle,
    CarRide,
};

/// A new scene holding the game's screen.
engine::ScenePtr createGameScene(Game game);

/// The class name of the game's screen (the `scene` event's name).
const char* gameClassName(Game game);
