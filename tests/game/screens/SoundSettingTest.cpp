#include "screens/SoundSetting.h"
#include "screens/MainScene.h"

#include "ScreenFixture.h"

#include "engine/Audio.h"

#include <string>

namespace {

using gametest::GameScreens;

struct ParentsPage : GameScreens {
    SoundSetting* page = nullptr;
    void SetUp() override {
        GameScreens::SetUp();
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
        const engine::Sprite& track = slider.track();
        return track.convertToWorldSpace(
            {track.contentSize().width * v / 100, track.contentSize().height / 2});
    }
    void drag(engine::Vec2 from, engine::Vec2 to) {
        down(from);
        app->injectTouch(engine::TouchPhase::Moved, to);
        app->tick();
        up(to);
    }
};

// A page opened after the volumes were set shows them as they are, and changes none of them
// until a slider is touched.
TEST_F(ParentsPage, BothSlidersStartAtTheCurrentVolumesAndVolumesWaitForATouch) {
    EXPECT_TRUE(isParentScene);
    EXPECT_EQ(page->musicSlider().value(), 80);
    EXPECT_EQ(page->soundSlider().value(), 30);
    EXPECT_FLOAT_EQ(engine::Audio::shared().musicVolume(), 0.8f);
    EXPECT_FLOAT_EQ(engine::Audio::shared().effectsVolume(), 0.3f);
    EXPECT_FLOAT_EQ(page->scaleX(), 0.85f);
}

TEST_F(ParentsPage, TouchingATrackSetsItsVolumeAtOnceAndDraggingFollowsTheThumb) {
    down(onTrack(page->musicSlider(), 25.5f));
    EXPECT_NEAR(engine::Audio::shared().musicVolume(), 0.25f, 1e-6);
    EXPECT_FLOAT_EQ(engine::Audio::shared().effectsVolume(), 0.3f);
    up(onTrack(page->musicSlider(), 25.5f));

    drag(onTrack(page->soundSlider(), 50), onTrack(page->soundSlider(), 0) - engine::Vec2{300, 0});
    EXPECT_EQ(page->soundSlider().value(), 0);
    EXPECT_FLOAT_EQ(engine::Audio::shared().effectsVolume(), 0.0f);
    EXPECT_NEAR(engine::Audio::shared().musicVolume(), 0.25f, 1e-6) << "the music goes on";
    const auto volumes = events("effect", "\"op\":\"volume\"");
    ASSERT_FALSE(volumes.empty());
    EXPECT_NE(volumes.back().find("\"value\":0"), std::string::npos);
}

TEST_F(ParentsPage, RateAndShareCallOutOnceWhileTheirTapBounceRuns) {
    const engine::Vec2 rate = centreOf(node("btn_rate.png"));
    const engine::Vec2 share = centreOf(node("btn_share.png"));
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
    EXPECT_TRUE(events("effect").empty());
    EXPECT_EQ(events("log", "\"text\":\"Vec2(").size(), 1u);
    EXPECT_FLOAT_EQ(engine::Audio::shared().musicVolume(), 0.8f);
}

TEST_F(ParentsPage, HomeFreesTheTitleAtOnceWhileThePageShrinksAway) {
    isFountanSoundOn = true;
    seconds(2.5); // the spoken title is over
    tap("btn_home.png");
    EXPECT_FALSE(isParentScene);
    EXPECT_FALSE(isFountanSoundOn);
    EXPECT_EQ(events("effect", "btn.mp3").size(), 1u);
    tap("default_title.png"); // taken at once: the spoken title has ended, so it speaks again
    EXPECT_EQ(events("effect", "Ilvoras ABC Yonderly.mp3").size(), 1u);
    EXPECT_LT(page->scale(), 1.0f);
    seconds(0.6);
    for (const auto& child : screen().children())
        EXPECT_NE(child->className(), "SoundSetting");
}

} // namespace
