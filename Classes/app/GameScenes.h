// The one table of the ten games: what each is called, how its scene is made, where its leave
// control is kept and where that control leads back to. The world map's stations, the leave
// control and the letter pickers all read it, so a game is added by adding its row (see the
// table in GameScenes.cpp). A game that is not in the build yet opens as an empty layer
// carrying its class name, so the roads to it can already be walked and checked.
#pragma once

#include "engine/Scene.h"

#include <memory>

class CloseClass;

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

/// Number of games in the table.
inline constexpr int kGameCount = 10;

/// One row of the table of games.
struct GameRow {
    Game game;
    /// The screen class's name (the `scene` event's name).
    const char* className;
    /// Makes the game's scene; null while the game is not built (an empty stand-in opens).
    engine::ScenePtr (*createScene)();
    /// The shared-state slot keeping the game's leave control (Close, Close1 … Close9).
    std::weak_ptr<CloseClass>* leaveControl;
    /// The letter picker its station opens first and its leave control returns to; null: the
    /// station opens the game itself and leaving returns to the world map.
    engine::ScenePtr (*picker)();
    /// Leaving keeps OneTimeSoundCall, so the introduction is not said again on the next letter
    /// (the tracing games); every other game clears it.
    bool leaveKeepsIntroduction;
    /// Leaving first stops every action of the game's layer and its car sounds (the car ride).
    bool leaveStopsTheGame;
    /// What a parent calls the game on the progress page ("Car ride").
    const char* parentsName;
    /// How its progress is counted.
    ProgressCount progressCount;

    /// WhichGameMiniGame's value for this game.
    int number() const { return static_cast<int>(game); }
};

/// The row of `game`.
const GameRow& gameRow(Game game);
/// The row numbered `number` (WhichGameMiniGame), or null when no game has it (0 before any
/// choice, or a stray value).
const GameRow* gameRowNumbered(int number);
/// The kGameCount rows, in number order: gameRows()[0] is game 1.
const GameRow* gameRows();

/// A new scene holding the game's screen (the stand-in while it is not built).
engine::ScenePtr createGameScene(Game game);
/// What the game's station opens: its letter picker, or else the game.
engine::ScenePtr createStationScene(Game game);

/// The class name of the game's screen (the `scene` event's name).
const char* gameClassName(Game game);
