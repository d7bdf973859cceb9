// The first scene the runner shows.
#pragma once

#include <engine/Application.h>

namespace runner {

/// Starts the game (its start-up runs the title screen) in a window of `windowSize` pixels,
/// or the engine demo when `demo` is set.
void startScene(engine::Application& app, bool demo, engine::Size windowSize);

} // namespace runner
