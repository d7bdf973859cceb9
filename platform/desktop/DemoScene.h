// The engine's demo: pictures rotated, scaled, flipped and faded, both kinds of label, a
// progress bar filling, music and an effect, then a fade to a second scene. `ilvora --demo`
// shows it; it is how to see the engine's pieces on screen without the game.
#pragma once

#include <engine/Scene.h>

namespace runner {

/// The first demo scene; after five seconds it fades into the second.
engine::ScenePtr createDemoScene();

} // namespace runner
