// The first scene the runner shows.
#pragma once

#include <engine/Application.h>

namespace runner {

/// Starts the game, or the engine demo when `demo` is set.
void startScene(engine::Application& app, bool demo);

} // namespace runner
