// The ten games by name, for whatever needs to say which game it means: the table of games,
// progress, the leave control, the end of a board.
#pragma once

/// The ten games, numbered as WhichGameMiniGame numbers them (1 capital tracing … 10 car ride).
enum class Game {
    AbcWriteCapital = 1,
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

/// Number of games.
inline constexpr int kGameCount = 10;
