// The one table of the ten games: what each is called, how its scene is made, where its leave
// control is kept and what stands in front of it. The world map's stations, the leave control
// and the letter pickers all read it, so a game is added by adding its row. The kit declares
// the rows; app/ fills them in (app/GameScenes.cpp), being the one room that names every screen.
#pragma once

#include "state/Game.h"

#include "engine/Scene.h"

#include <memory>

class CloseClass;

/// One row of the table of games.
struct GameRow {
    Game game;
    /// The screen class's name (the `scene` event's name).
    const char* className;
    /// Makes the game's scene.
    engine::ScenePtr (*createScene)();
    /// The shared-state slot keeping the game's leave control (Close, Close1 … Close9).
    std::weak_ptr<CloseClass>* leaveControl;
    /// The letter picker its station opens first and its leave control returns to; null: the
    /// station opens the game itself and leaving returns to the world map.
    engine::ScenePtr (*picker)();
    /// Leaving keeps OneTimeSoundCall, so the introduction is not said again on the next letter
    /// (the tracing games); every other game clears it.
    bool leaveKeepsIntroduction;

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
