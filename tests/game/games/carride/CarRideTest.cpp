// The car ride over the asset kit: catching and missing, steering inside the band, the bar
// scrolling on, the intro and the engine sounds, the finish board, the way back, and leaving
// mid-ride with nothing left sounding.
#include "KitScreens.h"

#include "games/carride/CarRide.h"
#include "screens/MainScene.h"
#include "state/GameState.h"
#include "state/LetterTables.h"
#include "state/Progress.h"

#include "engine/Director.h"
#include "engine/EventLog.h"
#include "engine/Random.h"

#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

using engine::TouchPhase;
using engine::Vec2;

constexpr int kZ = CarRide::kLetterCount;
// The ride's timeline: a letter every 5.5 s, the finish board 8.5 + 1.5 s after Z.
constexpr double kRelease = 5.5;
constexpr double kFinishBoard = kZ * kRelease + 10;

struct CarRideTest : gametest::KitScreens {
    double rideStart = 0;

    CarRide& openRide(bool introSaid = true) {
        OneTimeSoundCall = introSaid;
        WhichGameMiniGame = 10;
        rideStart = now();
        open(&CarRide::createScene);
        return ride();
    }
    /// Seconds since the ride was built.
    double rideTime() const { return now() - rideStart; }
    /// Runs the ride on to `t` seconds after it was built.
    void until(double t) { seconds(t - rideTime()); }
    static CarRide& ride() {
        return dynamic_cast<CarRide&>(
            *engine::Director::shared().runningScene()->children().front());
    }
    /// Where the ride's point `p` is on screen (the ride is squeezed for the wide screen).
    static Vec2 onScreen(Vec2 p) { return ride().convertToWorldSpace(p); }
    void touch(TouchPhase phase, Vec2 layerPoint) {
        app->injectTouch(phase, onScreen(layerPoint));
        app->tick();
    }
    /// Drags the car's middle to `x`, a frame per 10 points, and lets go there.
    void steerTo(float x) {
        Vec2 at = ride().car().position();
        touch(TouchPhase::Began, at);
        while (std::fabs(at.x - x) > 10) {
            at.x += at.x < x ? 10 : -10;
            touch(TouchPhase::Moved, at);
        }
        at.x = x;
        touch(TouchPhase::Moved, at);
        touch(TouchPhase::Ended, at);
    }
    static int missedCount() { return static_cast<int>(plays("missing_alphabet.mp3")); }
};

// Parked on the left the car catches every letter that comes down the left and none of the
// right; each letter ends up either caught (a tap, its name, its slot filled) or missed.
TEST_F(CarRideTest, EveryLetterIsCaughtOrMissedExactlyOnce) {
    CarRide& r = openRide();
    seconds(kZ * kRelease + 8);
    ASSERT_EQ(r.lettersReleased(), kZ);
    int caught = 0;
    for (int n = 1; n <= kZ; ++n) {
        SCOPED_TRACE(n);
        ASSERT_NE(r.roadLetter(n), nullptr);
        EXPECT_EQ(r.roadLetter(n)->opacity(), 254);
        const bool passedOnTheRight = std::fabs(r.roadLetter(n)->position().x - 830) < 1;
        EXPECT_NE(r.isCaught(n), passedOnTheRight);
        EXPECT_EQ(plays(engine::format("%d_1_Cap.mp3", n)), r.isCaught(n) ? 1u : 0u);
        EXPECT_EQ(r.barSlot(n).fileName(),
                  engine::format(
                      r.isCaught(n) ? "letter_bar_fill_%d.png" : "letter_bar_empty_%d.png", n));
        caught += r.isCaught(n);
    }
    EXPECT_GT(caught, 0);
    EXPECT_LT(caught, kZ);
    EXPECT_EQ(plays("right_tap.mp3"), static_cast<size_t>(caught));
    EXPECT_EQ(missedCount(), kZ - caught);
}

// The catch is tested before the miss, so a letter already low enough to count as passed is
// still caught when it touches the car in that frame; away from the car it is missed.
TEST_F(CarRideTest, ALowLetterTouchingTheCarIsCaughtNotMissed) {
    const struct {
        const char* what;
        float xFromCar;
        bool caught;
    } cases[] = {{"on the car", 0, true}, {"beside the car", 300, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CarRide& r = openRide();
        until(kRelease + 0.05);
        engine::Sprite& a = *r.roadLetter(1);
        a.stopAllActions();
        a.setScale(0.5f);
        // Below the line where letters count as passed, yet reaching up into the car's box.
        a.setPosition(r.car().position().x + c.xFromCar, 160);
        ASSERT_LT(a.boundingBox().minY(), r.car().boundingBox().minY());
        ASSERT_GT(a.boundingBox().maxY(), r.car().boundingBox().minY());
        seconds(0.1);
        EXPECT_EQ(r.isCaught(1), c.caught);
        EXPECT_EQ(plays("1_1_Cap.mp3"), c.caught ? 1u : 0u);
        EXPECT_EQ(missedCount(), c.caught ? 0 : 1);
        seconds(3);
        EXPECT_EQ(missedCount(), c.caught ? 0 : 1) << "a letter is reported once";
    }
}

// The car follows the finger only inside the band; dragged past either end it stays where it
// last was inside it.
TEST_F(CarRideTest, SteeringStopsAtTheEdgesOfTheBand) {
    for (float beyond : {900.0f, 150.0f}) {
        SCOPED_TRACE(beyond);
        CarRide& r = openRide();
        steerTo(beyond);
        const float x = r.car().position().x;
        EXPECT_GT(x, 223);
        EXPECT_LT(x, 830);
        EXPECT_NEAR(x, beyond > 512 ? 830 : 223, 10);
    }
}

TEST_F(CarRideTest, AFingerOffTheCarDoesNotSteer) {
    CarRide& r = openRide();
    const Vec2 start = r.car().position();
    touch(TouchPhase::Began, {600, 500});
    touch(TouchPhase::Moved, {610, 500});
    touch(TouchPhase::Ended, {610, 500});
    EXPECT_EQ(r.car().position().x, start.x);
}

// The bar moves a screen on when I, O and T come down: three times, 1800 points in all.
TEST_F(CarRideTest, TheBarScrollsThreeTimes) {
    CarRide& r = openRide();
    const float startX = r.barSlot(1).position().x;
    const struct {
        int released;
        float offset;
    } scrolls[] = {{8, 0},      {9, -600},   {14, -600}, {15, -1200},
                   {19, -1200}, {20, -1800}, {26, -1800}};
    for (const auto& s : scrolls) {
        SCOPED_TRACE(s.released);
        until(s.released * kRelease + 1.1);
        ASSERT_EQ(r.lettersReleased(), s.released);
        for (int n : {1, 26})
            EXPECT_NEAR(r.barSlot(n).position().x - (startX + 100 * (n - 1)), s.offset, 0.01);
    }
}

// With the intro already said the ride starts at once and the engine 0.01 s later; a first
// visit says one of the two intros and starts both when it has been said.
TEST_F(CarRideTest, TheIntroDecidesWhenTheEngineStarts) {
    const char* const intros[] = {"Hooray Here we go.mp3", "Lets ride  collect alphabets.mp3"};
    for (bool introSaid : {true, false}) {
        SCOPED_TRACE(introSaid);
        openRide(introSaid);
        float introSeconds = 0;
        for (int i = 1; i <= 2; ++i)
            if (plays(intros[i - 1]) == 1)
                introSeconds = sounddur[i];
        EXPECT_EQ(introSeconds == 0, introSaid);
        EXPECT_TRUE(OneTimeSoundCall);
        // The ride's scenery starts moving when the intro has been said.
        until(introSeconds - 0.05);
        EXPECT_EQ(has("tree_1.png"), introSeconds == 0);
        until(introSeconds + 0.05);
        EXPECT_TRUE(has("tree_1.png"));
        until(4);
        const double built = rideStart + 1.0 / 60;
        EXPECT_NEAR(playedAt("car_1_start.mp3") - built, introSeconds + 0.01, 1.5 / 60);
        EXPECT_NEAR(playedAt("car_2_start_loop.mp3") - built, introSeconds + 1.26, 1.5 / 60);
    }
}

// The engine loop is replayed every 4.44 s until the closing, when the stop sound plays once.
TEST_F(CarRideTest, TheEngineLoopsUntilTheRideEnds) {
    openRide();
    until(kFinishBoard + 8);
    const double firstLoop = playedAt("car_2_start_loop.mp3");
    const double lastLoop = timeOfLast("effect", {{"file", "car_2_start_loop.mp3"}});
    const double stop = playedAt("car_2_stop.mp3");
    EXPECT_EQ(plays("car_2_stop.mp3"), 1u);
    EXPECT_LT(lastLoop, stop);
    EXPECT_GT(lastLoop, stop - 4.5);
    EXPECT_NEAR((lastLoop - firstLoop) / 4.44, std::round((lastLoop - firstLoop) / 4.44), 0.02);
}

// The finish board brings in exactly the letters caught, one after the other in letter
// order, and the back button comes 6 s later; a ride without catches leaves the board empty.
// Either way the ride is finished, and counts once in the child's progress as it finishes.
TEST_F(CarRideTest, TheFinishBoardShowsTheCaughtLettersInOrder) {
    for (bool catchSome : {true, false}) {
        SCOPED_TRACE(catchSome);
        const int ridesBefore = Progress::shared().boardsFinished(Game::CarRide);
        CarRide& r = openRide();
        if (!catchSome)
            r.car().setPositionX(512); // between the two lanes
        until(kFinishBoard - 0.05);
        EXPECT_EQ(Progress::shared().boardsFinished(Game::CarRide), ridesBefore);
        until(kFinishBoard + 0.05);
        EXPECT_EQ(Progress::shared().boardsFinished(Game::CarRide), ridesBefore + 1);
        std::vector<double> arrived(kZ + 1, -1);
        const double boardAt = now();
        for (int frame = 0; frame < 7 * 60; ++frame) {
            for (int n = 1; n <= kZ; ++n)
                if (arrived[n] < 0 && r.finishLetter(n).position().y < 768)
                    arrived[n] = now() - boardAt;
            app->tick();
        }
        double last = 0;
        for (int n = 1; n <= kZ; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(arrived[n] >= 0, r.isCaught(n));
            if (!r.isCaught(n))
                continue;
            EXPECT_GT(arrived[n], last);
            last = arrived[n];
        }
        bool any = false;
        for (int n = 1; n <= kZ; ++n)
            any = any || r.isCaught(n);
        EXPECT_EQ(any, catchSome);
        EXPECT_EQ(r.endScreen().position().x, 0);
        EXPECT_EQ(plays("task_complete.mp3"), 1u);
        EXPECT_EQ(Progress::shared().boardsFinished(Game::CarRide), ridesBefore + 1);
    }
}

TEST_F(CarRideTest, TheBackButtonActsOnlyOnceTheFinishIsUp) {
    CarRide& r = openRide();
    until(kFinishBoard + 3);
    const Vec2 back = r.backButton().position(); // the end layer's space is the ride's at x 0
    touch(TouchPhase::Began, back);
    touch(TouchPhase::Ended, back);
    EXPECT_EQ(screenName(), "CarRide");
    seconds(3.1);
    touch(TouchPhase::Began, back);
    touch(TouchPhase::Ended, back);
    EXPECT_EQ(plays("btn.mp3"), 1u);
    EXPECT_FALSE(OneTimeSoundCall);
    seconds(0.6);
    EXPECT_EQ(screenName(), "LavelScreen");
}

// Leaving through the overlay, just before the engine loop's first call, while the loop runs,
// or just before the run-out ends, stops every sound and leaves none of the ride's sounds to
// come during the fade or after it (the run-out's fireworks and engine stop once played over
// the world map).
TEST_F(CarRideTest, LeavingMidRideSilencesTheRideForGood) {
    enum class When { BeforeTheLoop, InTheLoop, BeforeTheRunOutEnds };
    for (When when : {When::BeforeTheLoop, When::InTheLoop, When::BeforeTheRunOutEnds}) {
        SCOPED_TRACE(static_cast<int>(when));
        openRide(false);
        const double loopStart = playedAt("Hooray Here we go.mp3") >= 0 ? 2.04 + 1.26 : 2.45 + 1.26;
        // The knob's drag takes half a second; the release comes 0.2 s before what it races.
        const double runOutEnds = kFinishBoard - 1.5;
        until(when == When::BeforeTheLoop         ? loopStart - 0.75
              : when == When::BeforeTheRunOutEnds ? runOutEnds - 0.75
                                                  : 20);
        const Vec2 knob = onScreen({70 - 2 * I5Width, 693});
        const Vec2 target = onScreen({954 + 2 * I5Width, 693});
        app->injectTouch(TouchPhase::Began, knob);
        app->tick();
        for (int step = 1; step <= 30; ++step) {
            app->injectTouch(TouchPhase::Moved, knob + (target - knob) * (step / 30.0f));
            app->tick();
        }
        app->injectTouch(TouchPhase::Ended, target);
        const double left = now();
        app->tick();
        ASSERT_FALSE(find("effect", {{"op", "stopAll"}}).empty());
        seconds(10);
        EXPECT_EQ(screenName(), "LavelScreen");
        for (const char* rideSound : {"car_1_start.mp3", "car_2_start_loop.mp3", "car_2_stop.mp3",
                                      "particle.mp3", "task_complete.mp3"})
            EXPECT_LT(timeOfLast("effect", {{"file", rideSound}}), left) << rideSound;
    }
}

// Without a single picture, sound or skeleton the ride still runs its course: the car has
// no box to catch with, so every letter passes, and the finish and its back button come.
TEST_F(CarRideTest, WithNoAssetsAtAllTheRideStillRunsToItsFinish) {
    engine::PictureCache::shared().clear();
    engine::PictureCache::shared().setAssetRoot("/nonexistent-ilvora-assets");
    CarRide& r = openRide(false);
    until(kFinishBoard + 6.1);
    EXPECT_EQ(missedCount(), kZ);
    EXPECT_TRUE(r.endScreen().isIn());
    EXPECT_EQ(plays("task_complete.mp3"), 1u);
}

// One seed, one ride: the same letters down the same sides, the same clips at the same times.
TEST_F(CarRideTest, ASeedReplaysTheRideExactly) {
    auto ride = [this] {
        open(&MainScene::createScene); // both rides take over from the same fresh title
        engine::seedRandom(42);
        openRide(false);
        until(40);
        steerTo(700);
        until(kFinishBoard);
        // Each line with its frame since the ride was built; first loads of assets happen
        // only once per process, so they are left out.
        std::vector<std::string> lines;
        for (const std::string& line : engine::EventLog::shared().captured()) {
            if (line.find("\"ev\":\"asset\"") != std::string::npos)
                continue;
            const double t = std::atof(line.c_str() + line.find("\"t\":") + 4) - rideStart;
            const long frame = std::lround(t * 60);
            // Effect ids are fresh for the whole process, so they differ between the runs.
            const std::string event =
                std::regex_replace(line.substr(line.find("\"ev\"")), std::regex("\"id\":\\d+"), "");
            lines.push_back(std::to_string(frame) + " " + event);
        }
        return lines;
    };
    const auto first = ride();
    const auto second = ride();
    EXPECT_GT(first.size(), 100u);
    EXPECT_EQ(first, second);
}

} // namespace
