// Expectations played against the engine demo (music from the start, an effect on every
// tap, a fade to the night scene after five seconds): what holds passes, and a failure
// stops the script at its line, quoting it and what was found instead.
#include "DemoScene.h"
#include "ScriptPlayer.h"

#include <engine/Application.h>

#include <gtest/gtest.h>

namespace {

class TickPump : public runner::FramePump {
public:
    explicit TickPump(engine::Application& app) : app_(app) {}
    void frame() override { app_.tick(); }
    void prepareShot() override {}

private:
    engine::Application& app_;
};

struct Played {
    std::string error;
    long long frames = 0;
};

Played play(const std::string& script) {
    const runner::ScriptExpectations expectations;
    engine::Application app;
    app.runWithScene(runner::createDemoScene());
    TickPump pump(app);
    Played played;
    played.error = runner::playScript(runner::parseScript(script), app, pump, "", expectations);
    played.frames = app.frameCount();
    return played;
}

TEST(ScriptExpectations, HoldOrStopTheScriptSayingWhatWasFound) {
    const struct {
        const char* script;
        const char* error; // empty: the script plays through
    } cases[] = {
        {"wait 0.5\nexpect scene DemoLayer\nexpect music bg_main.mp3\n", ""},
        {"wait 0.5\n  expect scene DemoNightLayer  \n",
         "line 2: expect scene DemoNightLayer: the running scene is DemoLayer"},
        // The incoming scene counts from the start of the fade.
        {"wait 5.1\nexpect scene DemoNightLayer\n", ""},
        {"wait 0.1\nexpect music \"bg_other.mp3\"\n",
         "line 2: expect music \"bg_other.mp3\": the music is \"bg_main.mp3\""},
        {"tap 10 10\nexpect effect btn_play.mp3\nwait 0.95\nexpect effect btn_play.mp3\n", ""},
        // A second and two frames after the tap went down, its click is out of the default window.
        {"tap 10 10\nwait 1\nexpect no effect btn_play.mp3\nexpect effect btn_play.mp3\n",
         "line 4: expect effect btn_play.mp3: it last started 1.03 s ago; effects started in "
         "the last 1 s: none"},
        {"tap 10 10\nwait 2\nexpect effect btn_play.mp3 3\n", ""},
        {"tap 10 10\nexpect no effect btn_play.mp3 0.5\n",
         "line 2: expect no effect btn_play.mp3 0.5: it started 0.0333 s ago"},
        {"tap 10 10\nexpect effect \"Is For.mp3\"\n",
         "line 2: expect effect \"Is For.mp3\": it never started; effects started in the last "
         "1 s: \"btn_play.mp3\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(play(c.script).error, c.error);
    }
}

TEST(ScriptExpectations, AFailureEndsTheScriptAtOnce) {
    const Played played = play("wait 0.5\nexpect scene MainScene\nwait 3\n");
    EXPECT_EQ(played.error, "line 2: expect scene MainScene: the running scene is DemoLayer");
    EXPECT_EQ(played.frames, 30);
}

} // namespace
