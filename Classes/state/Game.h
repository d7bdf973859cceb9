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

/// How the child's progress counts a game, for the parents' progress page.
enum class ProgressCount {
    /// Each letter traced to its end is one board (the tracing games).
    LettersTraced,
    /// Each board, question or ride finished.
    Boards,
    /// The letters whose three words were all heard: "seen N of 26" (alphabet pictures).
    LettersSeen,
};

/// Number of games.
inline constexpr int kGameCount = 10;
