#include "KitScreens.h"

#include "kit/CloseClass.h"
#include "kit/SceneHelpers.h"
#include "state/GameState.h"

#include "engine/Actions.h"

namespace {

using engine::Vec2;
using gametest::KitScreens;

// A game screen as the games make it: squeezed, with its overlay at z-order 111 and a touch
// listener of its own.
class GameLayer final : public engine::Layer {
public:
    std::string className() const override { return "SomeGame"; }
    int touchesSeen = 0;
};

struct Overlay : KitScreens {
    std::shared_ptr<GameLayer> game;
    std::shared_ptr<CloseClass> overlay;

    void SetUp() override {
        KitScreens::SetUp();
        open([this] {
            game = std::make_shared<GameLayer>();
            game->setScaleX(0.85f);
            overlay = CloseClass::create();
            game->addChild(overlay, 111);
            auto listener = engine::TouchListener::create();
            listener->onBegan = [this](const engine::Touch&) {
                ++game->touchesSeen;
                return true;
            };
            game->addTouchListener(listener);
            auto scene = engine::Scene::create();
            scene->addChild(game);
            return scene;
        });
    }
    engine::Node& knob() const { return *overlay->children().back(); }
    engine::Node& target() const { return *overlay->children()[2]; }
    bool dimmed() const { return overlay->children().front()->isVisible(); }
    // Overlay point → screen.
    Vec2 at(float x) const { return overlay->convertToWorldSpace({x, 693}); }
    void move(float x) {
        app->injectTouch(engine::TouchPhase::Moved, at(x));
        app->tick();
    }
    float knobWidth() const { return knob().boundingBox().size.width; }
};

TEST_F(Overlay, DraggingFollowsTheFingerWithinTheBarAndSnapsBackShortOfTheTarget) {
    ASSERT_EQ(knob().position(), (Vec2{70 - 88, 693}));
    ASSERT_EQ(target().position().x, 954 + 88);
    EXPECT_EQ(knob().opacity(), 150);
    EXPECT_FALSE(dimmed());

    down(at(-18));
    EXPECT_TRUE(dimmed());
    EXPECT_TRUE(target().isVisible());
    EXPECT_EQ(plays("btn.mp3"), 1u);
    move(300);
    EXPECT_EQ(knob().position().x, 300);
    move(1500); // past the right end
    EXPECT_EQ(knob().position().x, 300);
    move(-40); // past the left end
    EXPECT_EQ(knob().position().x, 300);

    // The boxes meet once the knob is one width short of the target's centre.
    const float touching = 1042 - knobWidth();
    move(touching - 1);
    up(at(touching - 1));
    EXPECT_EQ(knob().position(), (Vec2{-18, 693}));
    EXPECT_FALSE(dimmed());
    EXPECT_FALSE(target().isVisible());
    EXPECT_EQ(screenName(), "SomeGame");

    down(at(-18));
    move(touching + 1);
    up(at(touching + 1));
    seconds(0.6);
    EXPECT_EQ(screenName(), "LavelScreen");
}

// Where leaving leads, whether the game's introduction will be said again, and what the game
// asked to stop on the way (the car ride stops its actions and engine sounds).
TEST_F(Overlay, LeavesByTheRunningGame) {
    const struct {
        int game;
        const char* destination;
        bool introductionSaidAgain;
    } cases[] = {
        {1, "SelectLetterCapital", false}, {2, "SelectLetterSmall", false},
        {4, "SelectLetter", true},         {5, "LavelScreen", true},
        {10, "LavelScreen", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game);
        TearDown(); // a fresh game screen each time
        SetUp();
        WhichGameMiniGame = c.game;
        OneTimeSoundCall = true;
        // What the game still had to do: a clip in 0.3 s, a move, and a sound from a
        // picture's own action, none of which may sound over the next screen in the fade.
        game->runAction(engine::MoveBy::create(10, {0, 0}));
        game->scheduleOnce(
            "later", [](float) { playClip("later.mp3"); }, 0.3f);
        auto picture = engine::Node::create();
        game->addChild(picture);
        picture->runAction(engine::Sequence::create(
            {engine::Delay::create(0.2f),
             engine::CallFunction::create([] { playClip("from_a_picture.mp3"); })}));
        int stopped = 0;
        if (c.game == 10)
            overlay->onLeave([&stopped] { ++stopped; });
        down(at(-18));
        move(1000);
        up(at(1000));
        EXPECT_EQ(find("effect", {{"op", "stopAll"}}).size(), 1u);
        EXPECT_EQ(OneTimeSoundCall, !c.introductionSaidAgain);
        EXPECT_EQ(stopped, c.game == 10 ? 1 : 0);
        EXPECT_EQ(game->numberOfRunningActions(), 0u);
        seconds(0.6);
        EXPECT_EQ(plays("later.mp3"), 0u);
        EXPECT_EQ(plays("from_a_picture.mp3"), 0u);
        EXPECT_EQ(screenName(), c.destination);
    }
}

TEST_F(Overlay, OnlyTheKnobStartsADragAndTheGameStillGetsEveryTouch) {
    tap(at(500));
    EXPECT_FALSE(dimmed());
    EXPECT_EQ(plays("btn.mp3"), 0u);
    down(at(-18));
    EXPECT_TRUE(dimmed());
    EXPECT_EQ(game->touchesSeen, 2);
    app->injectTouch(engine::TouchPhase::Cancelled, at(-18));
    app->tick();
    EXPECT_FALSE(dimmed()) << "a cancelled touch lets the knob go";

    overlay->setScale(0); // play complete: the overlay is switched off
    tap(at(-18));
    EXPECT_FALSE(dimmed());
    EXPECT_EQ(plays("btn.mp3"), 1u);
}

} // namespace
