// The one table of the ten games: every fact about a game that something outside the game
// needs (what it is called, how its scene is made, what its station says, where its leave
// control is kept, what stands in front of it, which letter it reads). The world map, the leave
// control, the letter pickers, the parents' page, random play and the asset kit (through
// letterdump) all read it, so a game is added by adding its row. The kit declares the rows;
// app/ fills them in (app/GameScenes.cpp), being the one room that names every screen.
#pragma once

#include "state/Game.h"

#include "engine/Scene.h"

#include <memory>
#include <string>
#include <vector>

class CloseClass;

/// One row of the table of games.
struct GameRow {
    Game game;
    /// The screen class's name (the `scene` event's name).
    const char* className;
    /// What a parent calls the game (its line on the progress page, "Car ride").
    const char* parentsName;
    /// What the board at its station on the world map says (the asset kit draws it).
    const char* stationBoard;
    /// The clip its station says when tapped.
    const char* stationClip;
    /// Makes the game's scene.
    engine::ScenePtr (*createScene)();
    /// The shared-state slot keeping the game's leave control (Close, Close1 … Close9).
    std::weak_ptr<CloseClass>* leaveControl;
    /// The letter picker its station opens first and its leave control returns to; null: the
    /// station opens the game itself and leaving returns to the world map.
    engine::ScenePtr (*picker)();
    /// The picker's class name (its `scene` event's name); null without a picker.
    const char* pickerClassName;
    /// The shared variable holding the letter the game opens on, which its picker sets (1 … 26);
    /// null for a game that deals its own letters.
    int* letter;
    /// Leaving keeps OneTimeSoundCall, so the introduction is not said again on the next letter
    /// (the tracing games); every other game clears it.
    bool leaveKeepsIntroduction;
    /// How its progress is counted on the parents' progress page.
    ProgressCount progressCount;
    /// The pictures the game loads for the current letter, which its picker decodes ahead
    /// while the opening waits; null: the picker decodes nothing ahead.
    std::vector<std::string> (*letterPictures)();
    /// The large pictures its build shows whatever the letter or board (backgrounds, the
    /// dimmer, the font page, the guide's page), which the world map or the picker decodes
    /// ahead while the opening waits; empty where letterPictures names them all.
    std::vector<std::string> scenery;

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
