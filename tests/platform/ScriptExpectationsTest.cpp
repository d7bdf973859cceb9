// Expectations played against a small scene (music from the start, a click on every touch, a
// fade after five seconds to a second scene that stops the music): what holds passes, and a failure
// stops the script at its line, quoting it and what was found instead.
#include "ScriptPlayer.h"

#include <engine/Application.h>
#include <engine/Audio.h>
#include <engine/Director.h>
#include <engine/Label.h>
#include <engine/Sprite.h>
#include <engine/Touch.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Clip names of this test alone: the log reports an asset's first load once a process.
constexpr const char* kTheme = "expect-theme.mp3";
constexpr const char* kClick = "expect-click.mp3";

class NightLayer final : public engine::Layer {
public:
    std::string className() const override { return "NightLayer"; }
    void onEnter() override {
        Layer::onEnter();
        engine::Audio::shared().stopMusic();
    }
};

class DayLayer final : public engine::Layer {
public:
    std::string className() const override { return "DayLayer"; }
    void onEnter() override {
        Layer::onEnter();
        engine::Audio::shared().playMusic(kTheme, true);
        auto listener = engine::TouchListener::create();
        listener->onBegan = [](const engine::Touch&) {
            engine::Audio::shared().playEffect(kClick);
            return true;
        };
        addTouchListener(listener);
        // Seen: a label and a picture. Unseen: a hidden label, one scaled to nothing, and a
        // picture inside a hidden node.
        addChild(engine::Label::create("Capitals 1 of 26", "none.ttf", 20));
        auto hidden = engine::Label::create("hidden words", "none.ttf", 20);
        hidden->setVisible(false);
        addChild(hidden);
        auto squashed = engine::Label::create("squashed words", "none.ttf", 20);
        squashed->setScale(0);
        addChild(squashed);
        addChild(engine::Sprite::create("expect-star.png"));
        auto box = engine::Node::create();
        box->setVisible(false);
        box->addChild(engine::Sprite::create("expect-hidden.png"));
        addChild(box);
        scheduleOnce(
            "night",
            [](float) {
                auto night = engine::Scene::create();
                night->addChild(std::make_shared<NightLayer>());
                engine::Director::shared().replaceScene(night, 1.0f);
            },
            5.0f);
    }
};

class TickPump : public runner::FramePump {
public:
    explicit TickPump(engine::Application& app) : app_(app) {}
    int frame(int) override {
        app_.tick();
        return 1;
    }
    void prepareShot() override {}

private:
    engine::Application& app_;
};

struct Played {
    std::string error;
    long long frames = 0;
};

Played play(const std::string& script) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0); // as the headless runner plays
    const runner::ScriptExpectations expectations;
    engine::Application app;
    auto day = engine::Scene::create();
    day->addChild(std::make_shared<DayLayer>());
    app.runWithScene(day);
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
        {"wait 0.5\nexpect scene DayLayer\nexpect music expect-theme.mp3\n", ""},
        {"wait 0.5\n  expect scene NightLayer  \n",
         "line 2: expect scene NightLayer: the running scene is DayLayer"},
        // The incoming scene counts from the start of the fade.
        {"wait 5.1\nexpect scene NightLayer\n", ""},
        {"wait 5.1\nexpect music expect-theme.mp3\n",
         "line 2: expect music expect-theme.mp3: no music is playing"},
        {"wait 0.1\nexpect music \"bg other.mp3\"\n",
         "line 2: expect music \"bg other.mp3\": the music is \"expect-theme.mp3\""},
        {"tap 10 10\nexpect effect expect-click.mp3\nwait 0.95\nexpect effect expect-click.mp3\n",
         ""},
        // A second and two frames after the tap went down, its click is out of the default window.
        {"tap 10 10\nwait 1\nexpect no effect expect-click.mp3\nexpect effect expect-click.mp3\n",
         "line 4: expect effect expect-click.mp3: it last started 1.03 s ago; effects started in "
         "the last 1 s: none"},
        {"tap 10 10\nwait 2\nexpect effect expect-click.mp3 3\n", ""},
        {"tap 10 10\nexpect no effect expect-click.mp3 0.5\n",
         "line 2: expect no effect expect-click.mp3 0.5: it started 0.0333 s ago"},
        {"tap 10 10\nexpect effect \"Is For.mp3\"\n",
         "line 2: expect effect \"Is For.mp3\": it never started; effects started in the last "
         "1 s: \"expect-click.mp3\""},
        // Texts are found inside a label's string; only what a child could see counts.
        {"wait 0.1\nexpect text \"1 of 26\"\nexpect no text \"2 of 26\"\n"
         "expect picture expect-star.png\n",
         ""},
        {"wait 0.1\nexpect text \"hidden words\"\n",
         "line 2: expect text \"hidden words\": a label holding \"hidden words\" is not shown"},
        {"wait 0.1\nexpect no text squashed\nexpect no picture expect-hidden.png\n", ""},
        {"wait 0.1\nexpect no picture expect-star.png\n",
         "line 2: expect no picture expect-star.png: the picture \"expect-star.png\" is shown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(play(c.script).error, c.error);
    }
}

TEST(ScriptExpectations, AFailureEndsTheScriptAtOnce) {
    const Played played = play("wait 0.5\nexpect scene MainScene\nwait 3\n");
    EXPECT_EQ(played.error, "line 2: expect scene MainScene: the running scene is DayLayer");
    EXPECT_EQ(played.frames, 30);
}

} // namespace
