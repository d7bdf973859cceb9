// Start-up: what happens once when the application starts, and when it goes to the
// background and comes back.
#pragma once

#include "engine/Application.h"
#include "engine/Types.h"

/// Sets up the host services, fixes the design size for `windowSize` (1024 × 768 for a wide
/// window, 768 × 1024 for a tall one, stretched to fill it), selects the wide-screen layout
/// and runs the title screen as the first scene. Call once, after the window exists; the
/// runner then drives `app` frame by frame.
void startGame(engine::Application& app, engine::Size windowSize = {1024, 768});

/// The application went to the background: the frame loop stops; sounds are left alone.
void gameDidEnterBackground(engine::Application& app);
/// The application is back: the frame loop starts again where it stopped.
void gameWillEnterForeground(engine::Application& app);
