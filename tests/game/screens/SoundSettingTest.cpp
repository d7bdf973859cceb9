/*
 * Checks the parents' page as it lies over the title: its two volume sliders, the rate and share
 * buttons, the way home and the line that leads to the progress page. The fixture opens the page
 * directly through the title, without the parental check, and each test then touches it by screen
 * position. Results are read from the shared audio volumes, the calls recorded by the host, the
 * event log and the global screen flags. What has to exist before the page is built, such as
 * traced letters, goes into before(), because SetUp opens the page right after it.
 */
#include "screens/SoundSetting.h"
#include "screens/MainScene.h"
#include "screens/ProgressPage.h"

#include "state/Progress.h"

#include "ScreenFixture.h"

#include "engine/Audio.h"

#include <string>

namespace {

using gametest::GameScreens;

struct ParentsPage : GameScreens {
    SoundSetting* page = nullptr;
    /// What happened before the page opens.
    virtual void before() {}
    // The order matters: before() and the volumes come ahead of PopUpSoundCall(), so the page
    // opens on them. The page is then the title's last child. Log and host calls are emptied last,
    // so the counts in the tests hold only what the test itself caused.
    void SetUp() override {
        GameScreens::SetUp();
        before();
        engine::Audio::shared().setMusicVolume(0.8f);
        engine::Audio::shared().setEffectsVolume(0.3f);
        dynamic_cast<MainScene&>(screen()).PopUpSoundCall();
        page = dynamic_cast<SoundSetting*>(screen().children().back().get());
        ASSERT_NE(page, nullptr);
        app->tick();
        engine::EventLog::shared().clearCaptured();
        host->calls.clear();
    }
    // Where value v of a slider's track is on screen.
    static engine::Vec2 onTrack(const SimpleSlider& slider, float v) {
        // The point is worked out in the track's own coordinates and then converted, so it stays
        // right under the page's 0.85 squeeze. On a track 400 wide, v = 25 lies 100 from its left
        // end.
        const engine::Sprite& track = slider.track();
        return track.convertToWorldSpace(
            {track.contentSize().width * v / 100, track.contentSize().height / 2});
    }
    void drag(engine::Vec2 from, engine::Vec2 to) {
        down(from);
        app->injectTouch(engine::TouchPhase::Moved, to);
        // A frame runs between the move and the release, so the slider meets the moved touch while
        // the finger is still down.
        app->tick();
        up(to);
    }
};

// A page opened after the volumes were set shows them as they are, and changes none of them
// until a slider is touched.
TEST_F(ParentsPage, BothSlidersStartAtTheCurrentVolumesAndVolumesWaitForATouch) {
    EXPECT_TRUE(isParentScene);
    // Sliders count from 0 to 100 and volumes from 0 to 1, so 0.8 shows as 80.
    EXPECT_EQ(page->musicSlider().value(), 80);
    EXPECT_EQ(page->soundSlider().value(), 30);
    EXPECT_FLOAT_EQ(engine::Audio::shared().musicVolume(), 0.8f);
    EXPECT_FLOAT_EQ(engine::Audio::shared().effectsVolume(), 0.3f);
    EXPECT_FLOAT_EQ(page->scaleX(), 0.85f);
}

TEST_F(ParentsPage, TouchingATrackSetsItsVolumeAtOnceAndDraggingFollowsTheThumb) {
    // Aimed at the middle of a step: 25.5 counts as 25, and a small rounding error in the
    // conversion cannot tip it to 24 or 26. The volume is read before the finger lifts, which
    // proves it changes on touch.
    down(onTrack(page->musicSlider(), 25.5f));
    EXPECT_NEAR(engine::Audio::shared().musicVolume(), 0.25f, 1e-6);
    EXPECT_FLOAT_EQ(engine::Audio::shared().effectsVolume(), 0.3f);
    up(onTrack(page->musicSlider(), 25.5f));

    // The drag ends 300 units left of the track, so the value has to stop at 0 and not go
    // negative.
    drag(onTrack(page->soundSlider(), 50), onTrack(page->soundSlider(), 0) - engine::Vec2{300, 0});
    EXPECT_EQ(page->soundSlider().value(), 0);
    EXPECT_FLOAT_EQ(engine::Audio::shared().effectsVolume(), 0.0f);
    EXPECT_NEAR(engine::Audio::shared().musicVolume(), 0.25f, 1e-6) << "the music goes on";
    const auto volumes = find("effect", {{"op", "volume"}});
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes.back().fields["value"], 0);
}

TEST_F(ParentsPage, RateAndShareCallOutOnceWhileTheirTapBounceRuns) {
    const engine::Vec2 rate = centreOf(node("btn_rate.png"));
    const engine::Vec2 share = centreOf(node("btn_share.png"));
    // Four quick taps give two calls: the second tap on an item falls into its own bounce and is
    // dropped, while the bounce of the rate item does not hold up the share item.
    tap(rate);
    tap(rate);
    tap(share);
    tap(share);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"showReviewPrompt(true)",
                                                     "OpenShareActivityWithScore(0)"}));
    seconds(0.3);
    tap(share);
    EXPECT_EQ(host->calls.back(), "OpenShareActivityWithScore(0)");
    EXPECT_EQ(host->calls.size(), 3u);
}

TEST_F(ParentsPage, EmptySpotChangesNothingAndTheTitleBelowIgnoresIt) {
    const engine::Vec2 spot{512, 700};
    tap(spot);
    EXPECT_TRUE(host->calls.empty());
    // Clicks and volume changes are both logged as "effect", so an empty list rules out either.
    EXPECT_TRUE(events("effect").empty());
    EXPECT_EQ(logLines("Vec2(").size(), 1u);
    EXPECT_FLOAT_EQ(engine::Audio::shared().musicVolume(), 0.8f);
}

TEST_F(ParentsPage, HomeFreesTheTitleAtOnceWhileThePageShrinksAway) {
    // Raised by hand, so that the false below can only come from going home.
    isFountanSoundOn = true;
    seconds(2.5); // the spoken title is over
    tap("btn_home.png");
    EXPECT_FALSE(isParentScene);
    EXPECT_FALSE(isFountanSoundOn);
    EXPECT_EQ(find("effect", {{"file", "btn.mp3"}}).size(), 1u);
    tap("default_title.png"); // taken at once: the spoken title has ended, so it speaks again
    EXPECT_EQ(find("effect", {{"file", "Ilvoras ABC Yonderly.mp3"}}).size(), 1u);
    EXPECT_LT(page->scale(), 1.0f);
    seconds(0.6);
    // Searched by class name, because the page may be gone by now and the pointer to it must not
    // be used.
    for (const auto& child : screen().children())
        EXPECT_NE(child->className(), "SoundSetting");
}

struct ParentsPageAfterPlay : ParentsPage {
    void before() override {
        Progress::shared().letterTraced(Game::AbcWriteCapital, 1);
        Progress::shared().letterTraced(Game::AbcWriteSmall, 2);
        Progress::shared().boardFinished(Game::BallonPop);
    }
    // Null when no progress page is on the title, which the tests use to prove both that it opened
    // and that it closed.
    ProgressPage* progressPage() const {
        for (const auto& child : screen().children())
            if (auto* page = dynamic_cast<ProgressPage*>(child.get()))
                return page;
        return nullptr;
    }
};

// One line, in type a parent reads across the room, between the sound slider and the home
// item, with the sliders where they were.
TEST_F(ParentsPageAfterPlay, OneReadableProgressLineSitsBelowTheSliders) {
    const engine::Label& line = page->progressLine();
    // 52 is 26 capitals plus 26 small letters. One of each was traced, which makes 2; the finished
    // board does not count.
    EXPECT_EQ(line.string(), "Letters traced: 2 of 52");
    EXPECT_GE(line.drawnFontSize(), 28);
    EXPECT_EQ(page->musicSlider().position(), (engine::Vec2{802, 325}));
    EXPECT_EQ(page->soundSlider().position(), (engine::Vec2{802, 216}));
    // A slider's position is the middle of its track, so half the track's height leads to the
    // lower edge.
    const float trackBottom =
        page->soundSlider().position().y - page->soundSlider().track().contentSize().height / 2;
    EXPECT_LE(line.position().y + line.contentSize().height / 2, trackBottom);
    const engine::Node& home = node("btn_home.png");
    // Here the height of the text itself counts, not that of its box, and it may reach up to 20
    // units below the home item's upper edge: with that edge at 100, the text must end at 80 or
    // higher.
    EXPECT_GE(line.position().y - line.textSize().height / 2,
              home.position().y + home.contentSize().height / 2 - 20)
        << "the home item's pulse may reach it, its text stays clear";
}

// The line opens the progress page over this one, which is deaf meanwhile (a touch on the
// progress page never moves a slider); closing it shows the line afresh.
TEST_F(ParentsPageAfterPlay, TheLineOpensTheProgressPageAndThePageWaitsUnderIt) {
    tap(centreOf(page->progressLine()));
    ProgressPage* progress = progressPage();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(page->isProgressPageOpen());
    EXPECT_GT(progress->localZOrder(), page->localZOrder());
    // On a listening page this touch would set the music to about 0.1, so an unchanged 0.8 shows
    // that it is deaf.
    down(onTrack(page->musicSlider(), 10));
    up(onTrack(page->musicSlider(), 10));
    tap("btn_rate.png");
    EXPECT_FLOAT_EQ(engine::Audio::shared().musicVolume(), 0.8f);
    EXPECT_TRUE(host->calls.empty());

    // Traced while the progress page is open, so the line can reach 3 only by being written anew
    // on closing.
    Progress::shared().letterTraced(Game::AbcWriteCapital, 3);
    tap(centreOf(*gametest::findByFile(*progress, "close_button.png")));
    EXPECT_EQ(progressPage(), nullptr);
    EXPECT_FALSE(page->isProgressPageOpen());
    EXPECT_EQ(page->progressLine().string(), "Letters traced: 3 of 52");
    down(onTrack(page->musicSlider(), 10));
    up(onTrack(page->musicSlider(), 10));
    // This touch aims at the edge of step 10, not at its middle, hence the tolerance of a whole
    // step.
    EXPECT_NEAR(engine::Audio::shared().musicVolume(), 0.1f, 0.01f) << "the page is live again";
    EXPECT_TRUE(isParentScene);
}

} // namespace
