#include "engine/Display.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using engine::TouchPhase;
using engine::WindowEvent;
using Kind = engine::WindowEvent::Kind;

// SDL's dummy video driver gives a real window object without a display.
struct WindowTest : ::testing::Test {
    void SetUp() override {
        // Set before the window opens, because SDL picks its video driver when video starts.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // Half the design size, so every position is visibly converted.
        window = engine::Window::open("test", 512, 384, {1024, 768});
        ASSERT_NE(window, nullptr);
        // Opening a window may queue events of its own; they are drained so that the counts below
        // cover just the pushed ones.
        window->pollEvents();
    }
    static void push(SDL_Event e) { SDL_PushEvent(&e); }
    static void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }
    // SDL gives finger positions as fractions of the window, 0 to 1 from the top left, unlike the
    // mouse's pixels.
    static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    static void windowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        push(e);
    }
    static void expectTouch(const WindowEvent& e, TouchPhase phase, int id, float x, float y) {
        EXPECT_EQ(e.kind, Kind::Touch);
        EXPECT_EQ(e.phase, phase);
        EXPECT_EQ(e.touchId, id);
        EXPECT_FLOAT_EQ(e.location.x, x);
        EXPECT_FLOAT_EQ(e.location.y, y);
    }
    std::unique_ptr<engine::Window> window;
};

TEST_F(WindowTest, MouseAndFingersBecomeTouchesInDesignPoints) {
    mouse(SDL_MOUSEBUTTONDOWN, 0, 0);
    mouse(SDL_MOUSEMOTION, 256, 192);
    finger(SDL_FINGERDOWN, 77, 0.25f, 0.75f);
    finger(SDL_FINGERDOWN, 78, 1.0f, 0.0f);
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID); // made up from a finger: dropped
    finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 79, 0.0f, 1.0f);  // takes the freed id 1
    finger(SDL_FINGERMOTION, 5, 0.5f, 0.5f); // never went down: dropped
    mouse(SDL_MOUSEBUTTONUP, 512, 384);
    mouse(SDL_MOUSEMOTION, 1, 1); // no button held: no touch
    const auto events = window->pollEvents();
    // Ten pushed events give seven, as three are dropped. Finger 77 at 0.25, 0.75 lands on 0.25 ×
    // 1024 = 256 and 768 - 0.75 × 768 = 192. The mouse holds id 0 throughout, so the fingers start
    // at 1.
    ASSERT_EQ(events.size(), 7u);
    expectTouch(events[0], TouchPhase::Began, 0, 0, 768);
    expectTouch(events[1], TouchPhase::Moved, 0, 512, 384);
    expectTouch(events[2], TouchPhase::Began, 1, 256, 192);
    expectTouch(events[3], TouchPhase::Began, 2, 1024, 768);
    expectTouch(events[4], TouchPhase::Ended, 1, 512, 384);
    expectTouch(events[5], TouchPhase::Began, 1, 0, 0);
    expectTouch(events[6], TouchPhase::Ended, 0, 1024, 0);
}

TEST_F(WindowTest, LifeCycleKeysAndQuit) {
    mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED); // already in the background
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); // already back
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    push(key);
    key.key.repeat = 1; // held down: one back key only
    push(key);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    const auto events = window->pollEvents();
    // Mouse 100, 100 becomes 200, 768 - 200 = 568. The cancel must come before Background, so a
    // touch is finished before the game is put aside.
    ASSERT_EQ(events.size(), 6u);
    expectTouch(events[0], TouchPhase::Began, 0, 200, 568);
    expectTouch(events[1], TouchPhase::Cancelled, 0, 200, 568); // a held touch never hangs
    EXPECT_EQ(events[2].kind, Kind::Background);
    EXPECT_EQ(events[3].kind, Kind::Foreground);
    EXPECT_EQ(events[4].kind, Kind::BackKey);
    EXPECT_EQ(events[5].kind, Kind::Quit);
}

TEST_F(WindowTest, DrawsAndReadsItsFrame) {
    engine::Renderer& renderer = window->renderer();
    renderer.beginFrame({10, 20, 30, 255});
    renderer.fillScreen({200, 0, 0, 255});
    renderer.endFrame();
    // The frame is read before present, since SDL leaves the back buffer undefined afterwards.
    const auto frame = renderer.readFrame();
    window->present();
    ASSERT_EQ(frame->width, 512);
    ASSERT_EQ(frame->height, 384);
    // The last pixel at the bottom right shows that the fill reached the far corner and covered
    // the clear colour. Red 200 is 0xC8 in the top byte, alpha 0xFF in the lowest.
    EXPECT_EQ(frame->pixel(511, 383), 0xC80000FFu);
}

// With nowhere to show it, the box gives up at once instead of waiting for a click that
// cannot come (a headless machine, a runner started over ssh).
TEST(ErrorBox, GivesUpWithoutADisplay) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "a display would show the box and wait";
    EXPECT_FALSE(engine::showErrorBox("test", "nowhere to show this"));
}

} // namespace
