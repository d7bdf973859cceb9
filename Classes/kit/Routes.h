// Where a screen leads. No screen or game names another: each asks here, and app/ (the table
// of games, the one room that knows every screen) answers.
#pragma once

#include "state/Game.h"

#include "engine/Scene.h"

/// The title screen.
engine::ScenePtr titleScene();
/// The world map.
engine::ScenePtr worldMapScene();
/// A new scene holding the game's screen.
engine::ScenePtr createGameScene(Game game);
/// What the game's station opens: its letter picker, or else the game.
engine::ScenePtr createStationScene(Game game);
/// Whether a letter picker stands in front of the game.
bool hasLetterPicker(Game game);
/// Where leaving the game leads: its letter picker, or else the world map.
engine::ScenePtr wayBackFrom(Game game);
