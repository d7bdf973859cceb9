#include "KitScreens.h"

#include "kit/EndPanel.h"
#include "kit/SceneHelpers.h"
#include "kit/ScreenPlumbing.h"
#include "state/GameState.h"

#include "engine/Audio.h"
#include "engine/Image.h"

namespace {

using engine::Vec2;

// A squeezed game layer with a panel on it; its button leads to a fresh layer named
// "NextBoard", counted so a second leaving would show.
struct Panel : gametest::KitScreens {
    std::shared_ptr<engine::Layer> game;
    std::shared_ptr<EndPanel> panel;
    int boardsMade = 0;

    class NextBoard final : public engine::Layer {
    public:
        std::string className() const override { return "NextBoard"; }
    };

    void build(EndPanelSetup setup) {
        setup.destination = [this] {
            ++boardsMade;
            return sceneHolding(std::make_shared<NextBoard>());
        };
        open([this, setup] {
            game = engine::Layer::create();
            game->setScaleX(0.85f);
            panel = EndPanel::install(*game, setup);
            return sceneHolding(game);
        });
    }
    static EndPanelSetup nextButton() {
        EndPanelSetup setup;
        setup.buttonPosition = {931 + 88, 73};
        return setup;
    }
    Vec2 buttonOnScreen() const { return centreOf(panel->button()); }
};

TEST_F(Panel, WaitsParkedThenLeavesOnceWithTheCacheEmptiedAndEffectsStopped) {
    build(nextButton());
    EXPECT_EQ(panel->position(), (Vec2{EndPanel::kParkedX, 0}));
    EXPECT_EQ(panel->localZOrder(), 11);
    EXPECT_TRUE(has("overlay.png"));
    EXPECT_EQ(gametest::findByFile(*panel, "overlay.png")->scaleX(), 1.25f);
    ASSERT_EQ(panel->children().size(), 2u) << "dimmer and button; no particles yet";

    // Where the button will stand once the panel is in: taps there do nothing while parked.
    const Vec2 there = game->convertToWorldSpace(panel->button().position());
    tap(there);
    EXPECT_EQ(plays("btn.mp3"), 0u);

    panel->arriveAfter(2.0f);
    seconds(1.9);
    EXPECT_FALSE(panel->isIn());
    seconds(0.2);
    ASSERT_TRUE(panel->isIn());
    EXPECT_EQ(buttonOnScreen(), there);
    // The confetti starts as the panel comes in, so the child sees it.
    ASSERT_EQ(panel->children().size(), 3u);
    EXPECT_TRUE(gametest::findByFile(*panel, "FullScreen.plist"));

    engine::PictureCache::shared().insert("marker.png", engine::blankImage(1, 1));
    engine::EventLog::shared().clearCaptured();
    // A clip the board still had to say: leaving ends it with the board, not at the fade's end.
    game->scheduleOnce(
        "later", [](float) { playClip("later.mp3"); }, 0.3f);
    tap(there);
    tap(there); // within the busy second: ignored
    EXPECT_FALSE(engine::PictureCache::shared().contains("marker.png"));
    const auto effects = find("effect");
    ASSERT_GE(effects.size(), 2u);
    EXPECT_EQ(effects[0].op, "stopAll") << "stopped before the click";
    EXPECT_EQ(plays("btn.mp3"), 1u);
    seconds(0.6);
    EXPECT_EQ(screenName(), "NextBoard");
    EXPECT_EQ(boardsMade, 1);
    EXPECT_EQ(plays("later.mp3"), 0u);
}

// Touch the letter's panel: a button shown late that leaves 0.6 s after its tap, without a fade;
// the car ride's: a back button alone, which also clears the introduction flag; balloon pop's:
// a leaving that lets the effects play on.
TEST_F(Panel, VariantsLeaveAsTheirGameAsks) {
    EndPanelSetup later = nextButton();
    later.buttonHidden = true;
    later.leaveDelaySeconds = 0.6f;
    later.fadeSeconds = 0;
    build(later);
    EXPECT_FALSE(panel->button().isVisible());
    panel->arriveAfter(1.1f);
    panel->showButtonAfter(3.0f);
    seconds(1.2);
    EXPECT_FALSE(panel->button().isVisible());
    tap(buttonOnScreen()); // the panel is in, but a button not yet shown takes no tap
    EXPECT_EQ(plays("btn.mp3"), 0u);
    seconds(1.9);
    ASSERT_TRUE(panel->button().isVisible());
    tap(buttonOnScreen());
    EXPECT_EQ(plays("btn.mp3"), 1u);
    EXPECT_EQ(find("effect", {{"op", "stopAll"}}).size(), 0u) << "not before the 0.6 s";
    seconds(0.5);
    EXPECT_EQ(screenName(), "Layer");
    seconds(0.15);
    EXPECT_EQ(find("effect", {{"op", "stopAll"}}).size(), 1u);
    app->tick();
    EXPECT_EQ(screenName(), "NextBoard");

    EndPanelSetup back;
    back.z = 9999;
    back.dimmed = false;
    back.particlesZ = -1;
    back.buttonPicture = "btn_back.png";
    back.buttonPosition = {70 - 88, 693};
    back.resetsIntroduction = true;
    build(back);
    EXPECT_EQ(panel->children().size(), 1u);
    OneTimeSoundCall = true;
    panel->arriveAfter(0);
    seconds(0.1);
    tap(buttonOnScreen());
    EXPECT_FALSE(OneTimeSoundCall);
    seconds(0.6);
    EXPECT_EQ(screenName(), "NextBoard");

    EndPanelSetup balloons = nextButton();
    balloons.stopsEffects = false;
    build(balloons);
    panel->arriveAfter(0);
    seconds(0.1);
    engine::EventLog::shared().clearCaptured();
    tap(buttonOnScreen());
    EXPECT_EQ(find("effect", {{"op", "stopAll"}}).size(), 0u);
    EXPECT_EQ(plays("btn.mp3"), 1u);
}

} // namespace
