// Where frames go: a desktop window with the accelerated renderer, or an off-screen frame
// on the software renderer for headless runs. Window events arrive already in engine terms
// (touches in design points), so the runner never sees SDL.
#pragma once

#include "engine/Renderer.h"
#include "engine/Touch.h"
#include "engine/Types.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// One thing that happened to the window since the last poll.
struct WindowEvent {
    enum class Kind { Touch, BackKey, Quit, Background, Foreground };
    Kind kind = Kind::Quit;
    TouchPhase phase = TouchPhase::Began; ///< Touch only
    int touchId = 0;                      ///< Touch only: 0 the mouse, 1… fingers
    Vec2 location;                        ///< Touch only: design points, y up
};

/// A window on the desktop. The mouse is touch 0, finger touches are touches 1…; minimising
/// or losing focus sends Background, restoring Foreground; Escape is the back key.
class Window {
public:
    /// Opens a window of `pixelWidth` × `pixelHeight` whose frames cover `designSize` (exact
    /// fit). Null, with a log line, when no display or renderer can be had.
    static std::unique_ptr<Window> open(const std::string& title, int pixelWidth, int pixelHeight,
                                        Size designSize);
    virtual ~Window() = default;
    /// The window's renderer; endFrame() finishes a frame without showing it, and
    /// readFrame() reads that frame until present() shows it. Its stats count what reaches
    /// SDL: draw calls after consecutive draws on one texture are merged.
    virtual Renderer& renderer() = 0;
    /// Shows the finished frame (may wait for the display).
    virtual void present() = 0;
    /// Events since the last call, in order.
    virtual std::vector<WindowEvent> pollEvents() = 0;
};

/// Shows `message` in an error box on the desktop and waits until it is closed; no window
/// of ours is needed. False at once when there is no display to show it on.
bool showErrorBox(const std::string& title, const std::string& message);

/// A software renderer drawing into an off-screen frame of `pixelWidth` × `pixelHeight`
/// that covers `designSize`: exact and deterministic, for headless runs and tests.
std::unique_ptr<Renderer> createSoftwareRenderer(int pixelWidth, int pixelHeight, Size designSize);

} // namespace engine
