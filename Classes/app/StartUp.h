// Start-up: what happens once when the application starts. Going to the background and back
// is the application's own business (Application::enterBackground / enterForeground): the
// frame loop stops and starts again, and the game itself touches nothing, not even sounds.
#pragma once

#include "engine/Application.h"
#include "engine/Types.h"

/// Sets up the host services, fixes the design size for `windowSize` (1024 × 768 for a wide
/// window, 768 × 1024 for a tall one, stretched to fill it), selects the wide-screen layout
/// and runs the title screen as the first scene. Call once, after the window exists; the
/// runner then drives `app` frame by frame.
void startGame(engine::Application& app, engine::Size windowSize = {1024, 768});
