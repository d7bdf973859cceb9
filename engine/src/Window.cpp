// The desktop window: SDL video, the accelerated renderer, and SDL's events turned into
// touches in design points and the application's background / foreground / back / quit.
#include "engine/Display.h"

#include "SdlRenderer.h"
#include "engine/Log.h"

#include <SDL.h>

#include <algorithm>
#include <map>

namespace engine {
namespace {

// Owns the SDL window and its renderer, and drains SDL's event queue into a list of WindowEvents
// on each pollEvents call. Mouse and finger positions become design points, and the held state
// kept here gives a touch the same id from Began to Ended or Cancelled. Going to the background
// cancels held touches before it is announced, and `background_` keeps Background and Foreground
// alternating. Window::open creates the object once video, window and renderer all exist, and
// undoes the earlier steps when a later one fails.
class SdlWindow final : public Window {
public:
    SdlWindow(SDL_Window* window, std::unique_ptr<SdlRenderer> renderer, Size designSize)
        : window_(window), renderer_(std::move(renderer)), designSize_(designSize) {}
    // Undoes Window::open in reverse. Without the reset, `renderer_` would be destroyed after this
    // body, when its window is already gone.
    ~SdlWindow() override {
        renderer_.reset();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    Renderer& renderer() override { return *renderer_; }
    void present() override { SDL_RenderPresent(renderer_->sdlRenderer()); }
    std::vector<WindowEvent> pollEvents() override;

private:
    void touch(std::vector<WindowEvent>& out, TouchPhase phase, int id, Vec2 location) const {
        WindowEvent event;
        event.kind = WindowEvent::Kind::Touch;
        event.phase = phase;
        event.touchId = id;
        event.location = location;
        out.push_back(event);
    }
    void simple(std::vector<WindowEvent>& out, WindowEvent::Kind kind) const {
        WindowEvent event;
        event.kind = kind;
        out.push_back(event);
    }
    // Window points (y down) → design points (y up), exact fit.
    Vec2 fromWindow(int x, int y) const {
        int width = 1, height = 1;
        // In a 1600 x 1200 window with an 800 x 600 design, (400, 300) becomes (200, 600 - 150 =
        // 450). The lower bound of 1 avoids dividing by zero.
        SDL_GetWindowSize(window_, &width, &height);
        return {float(x) * designSize_.width / float(std::max(width, 1)),
                designSize_.height - float(y) * designSize_.height / float(std::max(height, 1))};
    }
    // Fingers come as fractions of the window.
    Vec2 fromFinger(float x, float y) const {
        // The fractions already allow for the window's size, so only y needs flipping: 0.25 of a
        // 600 high design becomes 450.
        return {x * designSize_.width, (1.0f - y) * designSize_.height};
    }
    // The lowest touch id no finger down holds (0 is the mouse's).
    int freeTouchId() const {
        // With ids 1 and 3 held this returns 2; an id is free again once its finger is erased.
        int id = 1;
        while (std::any_of(fingers_.begin(), fingers_.end(),
                           [id](const auto& entry) { return entry.second.id == id; }))
            ++id;
        return id;
    }
    void goToBackground(std::vector<WindowEvent>& out);

    SDL_Window* window_;
    std::unique_ptr<SdlRenderer> renderer_;
    Size designSize_;
    bool mouseDown_ = false;
    // The last known position, which a cancelled mouse touch reports.
    Vec2 mouseAt_;
    struct Finger {
        int id = 0;
        Vec2 at;
    };
    // Keyed by SDL's finger id; an entry lives from Began until Ended or Cancelled.
    std::map<SDL_FingerID, Finger> fingers_;
    bool background_ = false;
};

// Touches held when the window goes away would never end: they are cancelled first.
void SdlWindow::goToBackground(std::vector<WindowEvent>& out) {
    // Minimizing can bring both a minimized and a focus-lost event; the second one stops here.
    if (background_)
        return;
    if (mouseDown_)
        touch(out, TouchPhase::Cancelled, 0, mouseAt_);
    mouseDown_ = false;
    for (const auto& [sdlId, finger] : fingers_)
        touch(out, TouchPhase::Cancelled, finger.id, finger.at);
    // With the entries gone, a finger lifted later is not found and sends no second ending.
    fingers_.clear();
    background_ = true;
    simple(out, WindowEvent::Kind::Background);
}

std::vector<WindowEvent> SdlWindow::pollEvents() {
    std::vector<WindowEvent> out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            simple(out, WindowEvent::Kind::Quit);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                goToBackground(out);
            } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED ||
                        e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) &&
                       background_) {
                // Restoring and regaining focus can both be reported for one return; clearing the
                // flag at the first lets a single Foreground through.
                background_ = false;
                simple(out, WindowEvent::Kind::Foreground);
            }
            break;
        case SDL_KEYDOWN:
            // Key repeats are ignored, so holding the key down gives one BackKey.
            if (!e.key.repeat &&
                (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                simple(out, WindowEvent::Kind::BackKey);
            break;
        // Mouse events SDL makes up from fingers are dropped: the fingers come on their own.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                !mouseDown_) {
                mouseDown_ = true;
                mouseAt_ = fromWindow(e.button.x, e.button.y);
                touch(out, TouchPhase::Began, 0, mouseAt_);
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion without the button held is mere hovering and makes no touch.
            if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_) {
                mouseAt_ = fromWindow(e.motion.x, e.motion.y);
                touch(out, TouchPhase::Moved, 0, mouseAt_);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // After a cancel `mouseDown_` is false, so the late release is dropped and the touch
            // does not end twice.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                mouseDown_) {
                mouseDown_ = false;
                mouseAt_ = fromWindow(e.button.x, e.button.y);
                touch(out, TouchPhase::Ended, 0, mouseAt_);
            }
            break;
        // And touches SDL makes up from the mouse are dropped likewise.
        case SDL_FINGERDOWN:
            if (e.tfinger.touchId != SDL_MOUSE_TOUCHID && !fingers_.count(e.tfinger.fingerId)) {
                // The id is chosen before the finger is stored, so the search sees only the
                // others.
                const Finger finger{freeTouchId(), fromFinger(e.tfinger.x, e.tfinger.y)};
                fingers_[e.tfinger.fingerId] = finger;
                touch(out, TouchPhase::Began, finger.id, finger.at);
            }
            break;
        case SDL_FINGERMOTION:
            // No check for mouse-made touches is needed here: they were never stored, so the
            // lookup drops them, along with fingers already cancelled.
            if (const auto found = fingers_.find(e.tfinger.fingerId); found != fingers_.end()) {
                found->second.at = fromFinger(e.tfinger.x, e.tfinger.y);
                touch(out, TouchPhase::Moved, found->second.id, found->second.at);
            }
            break;
        case SDL_FINGERUP:
            if (const auto found = fingers_.find(e.tfinger.fingerId); found != fingers_.end()) {
                touch(out, TouchPhase::Ended, found->second.id,
                      fromFinger(e.tfinger.x, e.tfinger.y));
                fingers_.erase(found);
            }
            break;
        default:
            break;
        }
    }
    return out;
}

} // namespace

// True when the box could be shown, not which button closed it.
bool showErrorBox(const std::string& title, const std::string& message) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(),
                                    nullptr) == 0;
}

std::unique_ptr<Window> Window::open(const std::string& title, int pixelWidth, int pixelHeight,
                                     Size designSize) {
    // SDL counts subsystem starts, so this success must be matched by one SDL_QuitSubSystem,
    // either on a failure path below or in the window's destructor.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("warning: no display (%s)", SDL_GetError());
        return nullptr;
    }
    SDL_Window* window =
        openRendererWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                           pixelWidth, pixelHeight, SDL_WINDOW_SHOWN);
    if (!window) {
        log("warning: no window (%s)", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // With PRESENTVSYNC, present() waits for the display's refresh, which paces the frames.
    SDL_Renderer* renderer = SDL_CreateRenderer(
        window, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        log("warning: no accelerated renderer (%s); drawing in software", SDL_GetError());
        // The fallback does not ask for vsync, so frames may not be paced by presenting.
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        log("warning: no renderer for the window (%s)", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_RendererInfo info;
    // The details serve the log alone; failing to get them does not stop the window from opening.
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        log("window: %d x %d on the %s renderer", pixelWidth, pixelHeight, info.name);
    return std::make_unique<SdlWindow>(
        window, std::make_unique<SdlRenderer>(renderer, nullptr, designSize), designSize);
}

} // namespace engine
