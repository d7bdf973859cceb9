// The first scene the runner shows, which is also where the desktop's back key leaves.
#pragma once

#include <engine/Application.h>

namespace runner {

/// Starts the game (its start-up runs the title screen) in a window of `windowSize` pixels,
/// or the engine demo when `demo` is set.
void startScene(engine::Application& app, bool demo, engine::Size windowSize);

/// True when the back key (Escape) should end a desktop session: the title screen is showing,
/// settled, with neither the parental check nor the parents' page open over it. The game
/// itself never ends; a desktop player expects Escape there to quit.
bool backKeyQuits();

} // namespace runner
