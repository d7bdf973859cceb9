#include "screens/MainScene.h"
#include "screens/PopUpScene.h"

#include "ScreenFixture.h"

#include "engine/Audio.h"

#include <algorithm>
#include <string>

namespace {

using gametest::GameScreens;

struct Title : GameScreens {
    static const char* titleClip() { return "\"file\":\"Ilvoras ABC Yonderly.mp3\""; }
    int moreAppsOpened() const {
        return static_cast<int>(
            std::count(host->calls.begin(), host->calls.end(), "showMoreButton(0)"));
    }
};

TEST(StartUp, DesignSizeFollowsTheWindowAndTheWideLayoutIsAlwaysOn) {
    struct Case {
        engine::Size window, design;
    };
    for (const Case c : {Case{{1920, 1080}, {1024, 768}}, Case{{768, 1024}, {768, 1024}},
                         Case{{800, 800}, {768, 1024}}}) {
        resetGameState();
        engine::Application app;
        startGame(app, c.window);
        EXPECT_EQ(app.director().designSize(), c.design);
        EXPECT_TRUE(isIphone);
        EXPECT_EQ(I5Width, 44.0f);
    }
}

TEST_F(Title, BuildSpeaksTheTitleWithTheGuideTalkingAndStartsTheTheme) {
    const auto scenes = events("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].fields["name"], "MainScene");
    EXPECT_TRUE(FlagForWorld);
    EXPECT_TRUE(isMusicOn);
    EXPECT_EQ(events("music").size(), 1u);
    EXPECT_EQ(find("music", {{"op", "play"}, {"file", "bg_main.mp3"}, {"loop", true}}).size(), 1u);
    EXPECT_EQ(host->calls,
              (std::vector<std::string>{"initReviewPrompt()", "initAnalytics()",
                                        "setAnalyticsUserProperty(\"Ilvora Abc\", \"\")"}));
    EXPECT_FLOAT_EQ(screen().scaleX(), 0.85f);
    EXPECT_FLOAT_EQ(node("bg_default.png").scaleX(), 1.2f);
    EXPECT_EQ(guideAnimation(), "hand_right_2_talk");
    EXPECT_EQ(plays("Ilvoras ABC Yonderly.mp3"), 1u);

    seconds(2.45);
    EXPECT_EQ(guideAnimation(), "still_1");
    EXPECT_EQ(find("effect", {{"op", "stop"}}).size(), 1u) << "the title clip is cut at 2.4 s";
    EXPECT_EQ(screen().numberOfRunningActions(), 0u);

    // The title and the play button pulse for ever.
    EXPECT_EQ(node("default_title.png").numberOfRunningActions(), 1u);
    seconds(1.75); // 4.2 s in: the first bounce of the pulse
    EXPECT_GT(node("btn_play.png").scale(), 1.0f);
}

TEST_F(Title, BackgroundFreezesTheScreenWhereItIsAndLeavesSoundsAlone) {
    seconds(1.0);
    engine::EventLog::shared().clearCaptured();
    app->enterBackground();
    seconds(5.0);
    EXPECT_TRUE(events("effect").empty());
    EXPECT_TRUE(events("music").empty());
    app->enterForeground();
    seconds(1.3);
    EXPECT_TRUE(find("effect", {{"op", "stop"}}).empty()) << "the title has 0.1 s to go";
    seconds(0.15);
    EXPECT_EQ(find("effect", {{"op", "stop"}}).size(), 1u);
}

TEST_F(Title, ThemeAlreadyPlayingIsLeftAlone) {
    isMusicOn = true;
    engine::EventLog::shared().clearCaptured();
    engine::Director::shared().replaceScene(MainScene::createScene());
    app->tick();
    EXPECT_EQ(events("scene").size(), 1u);
    EXPECT_TRUE(events("music").empty());
}

TEST_F(Title, TitleTapSpeaksAgainOnlyOnceTheSpokenTitleHasEnded) {
    seconds(1.0);
    tap("default_title.png");
    EXPECT_EQ(plays("Ilvoras ABC Yonderly.mp3"), 1u);
    seconds(1.5);
    tap("default_title.png");
    EXPECT_EQ(plays("Ilvoras ABC Yonderly.mp3"), 2u);
    EXPECT_EQ(guideAnimation(), "hand_right_2_talk");
}

TEST_F(Title, PlayLocksItselfAndFadesToTheWorldMap) {
    engine::Node& button = node("btn_play.png"); // lives until the fade is over
    const engine::Vec2 play = centreOf(button);
    tap(play);
    EXPECT_EQ(button.opacity(), 254);
    EXPECT_EQ(plays("btn_play.mp3"), 1u);
    EXPECT_EQ(find("effect", {{"op", "stopAll"}}).size(), 1u);
    seconds(0.1);
    tap(play); // during the fade: input is dropped and the button is locked anyway
    seconds(0.6);
    EXPECT_EQ(plays("btn_play.mp3"), 1u);
    EXPECT_EQ(events("scene").back().fields["name"], "LavelScreen");
    EXPECT_EQ(screen().className(), "LavelScreen");
}

TEST_F(Title, MoreAppsOpenOnlyAfterAFullThreeSecondHold) {
    const engine::Vec2 more = centreOf(node("btn_more.png"));
    auto& hold = dynamic_cast<engine::Sprite&>(node("btn_hold_for_3.png"));

    // Let go just before 2 s: the countdown stays on 2, goes 0.8 s later, nothing opens.
    down(more);
    EXPECT_EQ(plays("btn.mp3"), 1u);
    EXPECT_FLOAT_EQ(hold.scale(), 1.0f);
    seconds(1.9);
    EXPECT_EQ(hold.fileName(), "btn_hold_for_2.png");
    up(more);
    seconds(0.7);
    EXPECT_FLOAT_EQ(hold.scale(), 1.0f);
    EXPECT_EQ(hold.fileName(), "btn_hold_for_2.png") << "the count went on after the finger left";
    seconds(0.2);
    EXPECT_FLOAT_EQ(hold.scale(), 0.0f);
    seconds(2.0);
    EXPECT_EQ(moreAppsOpened(), 0);

    // A second finger lifting anywhere calls the countdown off too.
    down(more);
    seconds(1.0);
    down({600, 600}, 1);
    up({600, 600}, 1);
    seconds(3.0);
    up(more);
    EXPECT_EQ(moreAppsOpened(), 0);

    // Hold for 3 s: opened once.
    seconds(1.0);
    down(more);
    seconds(3.1);
    EXPECT_EQ(moreAppsOpened(), 1);
    EXPECT_FLOAT_EQ(hold.scale(), 0.0f);
    seconds(1.0);
    up(more);
    EXPECT_EQ(moreAppsOpened(), 1);
}

// Play tapped by a second finger 2.8 s into the hold: the fade to the world map wins and the
// more-apps list does not open over it.
TEST_F(Title, PlayDuringTheMoreAppsCountdownOpensOnlyTheWorldMap) {
    down(centreOf(node("btn_more.png")), 0);
    seconds(2.8);
    down(centreOf(node("btn_play.png")), 1);
    seconds(1);
    EXPECT_EQ(screen().className(), "LavelScreen");
    EXPECT_EQ(moreAppsOpened(), 0);
}

TEST_F(Title, ParentsButtonOpensTheCheckAndTheTitleIgnoresTouchesMeanwhile) {
    tap("btn_for_parents.png");
    ASSERT_TRUE(IsPopUpScene);
    auto* check = dynamic_cast<PopUpScene*>(screen().children().back().get());
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->localZOrder(), 5000);

    tap("btn_play.png");
    EXPECT_EQ(node("btn_play.png").opacity(), 255);
    EXPECT_EQ(plays("btn_play.mp3"), 0u);

    // A right answer given earlier blocks a new opening until the title clears it.
    IsPopUpScene = false;
    check->removeFromParent();
    IsCheckAns = true;
    screen().unscheduleUpdate(); // keep the title from consuming the flag for this check
    tap("btn_for_parents.png");
    EXPECT_FALSE(IsPopUpScene);
}

// In the half second between a right answer and the parents' page, the parents button opens
// nothing: no second check waits under the page to take the parent's taps as digits.
TEST_F(Title, TheParentsButtonOpensNothingWhileThePageIsOnItsWay) {
    auto checks = [this] {
        int n = 0;
        for (const auto& child : screen().children())
            n += dynamic_cast<PopUpScene*>(child.get()) != nullptr;
        return n;
    };
    tap("btn_for_parents.png");
    auto* check = dynamic_cast<PopUpScene*>(screen().children().back().get());
    ASSERT_NE(check, nullptr);
    answerRight(*check);
    EXPECT_FALSE(IsPopUpScene);
    for (int i = 0; i < 5; ++i) {
        tap("btn_for_parents.png");
        seconds(0.05);
    }
    EXPECT_FALSE(IsPopUpScene);
    seconds(0.5);
    EXPECT_EQ(checks(), 0);
    ASSERT_TRUE(isParentScene);
    EXPECT_EQ(screen().children().back()->className(), "SoundSetting");
    const size_t children = screen().children().size();
    dynamic_cast<MainScene&>(screen()).PopUpSoundCall(); // a late second call
    EXPECT_EQ(screen().children().size(), children) << "no page over the page";
}

} // namespace

namespace {

// Stray touches all over the screen but the play button, with every picture missing and then
// with every picture there (opening and using the check): the game logs and plays on.
TEST(StrayTouches, NeverUpsetTheGameWithOrWithoutItsPictures) {
    for (const bool withPictures : {false, true}) {
        SCOPED_TRACE(withPictures ? "with pictures" : "without pictures");
        resetGameState();
        engine::Settings::shared().setWriting(engine::Settings::Writing::InMemory);
        engine::PictureCache::shared().setAssetRoot(withPictures ? gametest::screenAssets()
                                                                 : "/nonexistent-ilvora-assets");
        engine::seedRandom(11);
        engine::Application app;
        startGame(app);
        app.tick();
        std::uint32_t state = 12345;
        auto next = [&state](int range) {
            state = state * 1664525u + 1013904223u;
            return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(range));
        };
        int checksOpened = 0;
        for (int i = 0; i < 600; ++i) {
            engine::Vec2 at{static_cast<float>(next(1024)), static_cast<float>(next(768))};
            if (at.y < 160 && at.x > 380 && at.x < 640)
                at.y += 160; // off the play button, so the session stays on the title
            checksOpened += IsPopUpScene ? 1 : 0;
            const int finger = next(3);
            app.injectTouch(engine::TouchPhase::Began, at, finger);
            app.advanceFrames(1 + next(20));
            app.injectTouch(engine::TouchPhase::Moved, {at.x + next(200) - 100.0f, at.y}, finger);
            app.tick();
            app.injectTouch(next(4) == 0 ? engine::TouchPhase::Cancelled
                                         : engine::TouchPhase::Ended,
                            at, finger);
            app.advanceFrames(1 + next(30));
        }
        EXPECT_EQ(engine::Director::shared().runningScene()->rootLayerClassName(), "MainScene");
        if (withPictures) {
            EXPECT_GT(checksOpened, 0);
        }
    }
}

} // namespace
