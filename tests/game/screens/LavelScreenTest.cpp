#include "KitScreens.h"

#include "screens/LavelScreen.h"
#include "state/GameState.h"

#include "engine/ProgressBar.h"
#include "engine/SkeletonNode.h"

#include <set>

namespace {

using engine::Vec2;
using gametest::KitScreens;

struct WorldMap : KitScreens {
    /// Opens the world map and waits out its loading, up to the frame that builds the world.
    void openWorld() {
        open(&LavelScreen::createScene);
        seconds(3.9);
        while (!app->findNodeByName("worldDisc"))
            app->tick();
        builtAt = now() - 1.0 / 60;
    }
    double builtAt = 0; // event time of the frame that built the world
    engine::Node& named(const std::string& name) const {
        engine::NodePtr found = app->findNodeByName(name);
        if (!found)
            throw std::runtime_error("no node named " + name);
        return *found;
    }
    engine::Node& object(int h) const { return named("worldObject" + std::to_string(h)); }
    engine::Node& disc() const { return named("worldDisc"); }
    engine::Sprite& sunOrMoon() const {
        return static_cast<engine::Sprite&>(*screen().childByTag(sunTag()));
    }
    int sunTag() const { return screen().childByTag(10) ? 10 : 20; }
    /// Turns the three discs so that world object `h` stands at the top, or `offset` degrees
    /// clockwise from it. The train's passengers hide the foot of whatever stands at the top.
    void bringToTop(int h, float offset = 0) {
        const float rotation = offset - object(h).rotation();
        for (const char* disc : {"worldDisc", "midDisc", "farDisc"})
            named(disc).setRotation(rotation);
    }
    Vec2 rightArrow() const { return centreOf(*screen().childByTag(111)); }
    Vec2 leftArrow() const { return centreOf(*screen().childByTag(112)); }
    Vec2 titleButton() const { return centreOf(*screen().childByTag(101)); }
};

TEST_F(WorldMap, LoadsForFourSecondsThenBuildsTheWorld) {
    isMusicOn = false; // back from a game with music of its own
    open(&LavelScreen::createScene);
    auto& bar = dynamic_cast<engine::ProgressBar&>(named("loadingBar"));
    seconds(2);
    EXPECT_NEAR(bar.percentage(), 95.0 / 2, 1);
    tap(Vec2{512, 650}); // the sun's place: nothing is built yet
    EXPECT_EQ(app->findNodeByName("worldDisc"), nullptr);
    seconds(2.05);

    EXPECT_FALSE(named("loadingLayer").isVisible());
    EXPECT_EQ(disc().children().size(), 2u + 38u) << "two cloud rings and 38 objects";
    EXPECT_EQ(named("cloudRingA").children().size(), 30u);
    EXPECT_EQ(object(25).fileName(), "world_obj_8_2.png");
    EXPECT_EQ(named("trainPart0").children().size(), 3u) << "the passengers ride in the back";
    EXPECT_EQ(named("trainPart0").localZOrder(), 49);
    EXPECT_FLOAT_EQ(screen().scaleX(), 0.85f);
    EXPECT_FALSE(FlagForWorld);
    EXPECT_TRUE(isMusicOn);
    const gametest::Event music = lastEvent("music");
    EXPECT_EQ(music.op, "play");
    EXPECT_EQ(music.file, "bg_main.mp3");
    EXPECT_EQ(music.fields["loop"], true);
    EXPECT_EQ(playedAt("Hello Kids.mp3"), -1) << "tap during loading did not speak";
    EXPECT_EQ(plays("btn.mp3"), 0u);
}

TEST_F(WorldMap, TheWorldIsBuiltFromPicturesDecodedWhileTheBarFilled) {
    open(&LavelScreen::createScene);
    seconds(3.9);
    const auto before = engine::PictureCache::shared().counts();
    while (!app->findNodeByName("worldDisc"))
        app->tick();
    const auto after = engine::PictureCache::shared().counts();
    EXPECT_EQ(after.notPreloaded, before.notPreloaded) << "pictures no preload named";
    EXPECT_GT(after.preloaded, before.preloaded + 80);
}

// The first visit after the title has one of three greetings, every later one of six.
TEST_F(WorldMap, GreetsAFirstVisitAndAReturnDifferently) {
    const std::set<std::string> first{
        "Welcome to the amazing world of ABC.mp3",
        "Lets have a ride in the train and visit my amazing world.mp3", "Help me write ABC.mp3"};
    const std::set<std::string> back{"TaDa I am glad to see you back.mp3",
                                     "Lets go on ride and choose a game for you.mp3",
                                     "Let us try a new game today.mp3",
                                     "Select the game you wish to enjoy.mp3",
                                     "Last time was fun.mp3",
                                     "Lets play and have fun.mp3"};
    std::set<std::string> heard;
    for (bool firstVisit : {true, true, true, true, false, false, false, false, false, false}) {
        FlagForWorld = firstVisit;
        openWorld();
        seconds(1.2);
        EXPECT_EQ(guideAnimation(), "hand_right_2_talk");
        EXPECT_NEAR(playedAt("Hello Kids.mp3"), builtAt + 0.1, 1.5 / 60);
        const std::string clip = lastEvent("effect").file;
        EXPECT_EQ((firstVisit ? first : back).count(clip), 1u) << clip;
        EXPECT_NEAR(playedAt(clip), builtAt + 1.15, 1.5 / 60);
        heard.insert(clip);
        seconds(10.2);
        EXPECT_EQ(guideAnimation(), "still_1");
    }
    EXPECT_GE(heard.size(), 4u) << "the greeting is drawn, not fixed";
}

TEST_F(WorldMap, ComesBackAtNightTurnedAsItWasLeft) {
    IsNightView = true;
    WorldRotation = 123.5f;
    isMusicOn = true;
    openWorld();
    EXPECT_EQ(sunTag(), 20);
    EXPECT_EQ(sunOrMoon().fileName(), "world_moon.png");
    EXPECT_EQ(named("worldDisc").rotation(), 123.5f);
    EXPECT_EQ(named("midDisc").rotation(), 123.5f);
    EXPECT_EQ(named("farDisc").rotation(), 123.5f);
    EXPECT_TRUE(events("music").empty()) << "the theme already playing is left alone";
    // Already dark in the very frame the loading bar went away.
    const auto skies = screen().children();
    for (const auto& child : skies) {
        if (child->fileName() == "world_sky_bg_day.png") {
            EXPECT_EQ(child->opacity(), 0);
        }
        if (child->fileName() == "world_sky_bg_night.png") {
            EXPECT_EQ(child->opacity(), 255);
        }
    }
}

// Holding the right arrow turns all three discs anticlockwise at 20° a second, with the
// wheels, the track, the smoke and the train sound; letting go stops everything at once.
TEST_F(WorldMap, HoldingAnArrowRidesAndLettingGoStopsAtOnce) {
    openWorld();
    engine::Node& wheel = named("trainPart5");
    down(rightArrow());
    seconds(0.5);
    EXPECT_NEAR(wheel.rotation(), 720 * 0.5 / 2, 7);
    EXPECT_TRUE(named("trainSmoke").isVisible());
    EXPECT_EQ(find("effect", {{"file", "train-moving.mp3"}}).size(), 1u);
    seconds(4);
    for (const char* d : {"worldDisc", "midDisc", "farDisc"})
        EXPECT_NEAR(named(d).rotation(), -90, 0.5) << d;
    up(rightArrow());
    const float stopped = disc().rotation();
    seconds(1);
    EXPECT_EQ(disc().rotation(), stopped);
    EXPECT_FALSE(named("trainSmoke").isVisible());
    EXPECT_EQ(wheel.numberOfRunningActions(), 0u);
    EXPECT_EQ(find("effect", {{"op", "stopAll"}}).size(), 1u)
        << "the ride's end silences everything";

    down(leftArrow());
    seconds(1);
    up(leftArrow());
    EXPECT_NEAR(disc().rotation(), stopped + 20, 0.5) << "the left arrow turns it back";
}

// The finger that started a ride steers it: the middle halts, an edge sets it going again,
// and sliding about never speeds anything up.
TEST_F(WorldMap, SlidingTheHeldFingerHaltsAndRestartsTheRide) {
    openWorld();
    engine::Node& wheel = named("trainPart11");
    down(rightArrow());
    seconds(1);
    for (int i = 0; i < 30; ++i) // wiggling within the right-hand zone
        move({rightArrow().x - (i % 2) * 40, rightArrow().y});
    EXPECT_NEAR(disc().rotation(), -20 * (1 + 31 / 60.0), 0.5);
    EXPECT_NEAR(wheel.rotation(), 360 * (1 + 31 / 60.0), 10);
    move({512, 384});
    const float halted = disc().rotation();
    seconds(1);
    EXPECT_EQ(disc().rotation(), halted);
    EXPECT_EQ(stops("train-moving.mp3"), 1u) << "the train sound stops with the train";
    move({980, 384});
    seconds(1);
    EXPECT_NEAR(disc().rotation(), halted - 20, 0.5);
    move({512, 384});
    move({60, 384});
    const float back = disc().rotation();
    seconds(1);
    EXPECT_NEAR(disc().rotation(), back + 20, 0.5);
    up({60, 384});
}

TEST_F(WorldMap, NoTapOnTheWorldCountsWhileRiding) {
    openWorld();
    down(rightArrow(), 0);
    app->injectTouch(engine::TouchPhase::Began, centreOf(object(12)), 1);
    app->tick();
    app->injectTouch(engine::TouchPhase::Ended, centreOf(object(12)), 1);
    app->tick();
    seconds(1);
    EXPECT_EQ(plays("ABC_abc_write.mp3"), 0u);
    EXPECT_EQ(object(12).opacity(), 255);
    EXPECT_EQ(screenName(), "LavelScreen");
}

// Each station at the top: tapped, it bounces, says its name and opens its game 0.7 s later,
// leaving the rotation, the game and the flags for the way back.
TEST_F(WorldMap, EveryStationBouncesSpeaksAndOpensItsGame) {
    const struct {
        int object;
        const char* clip;
        int game;
        const char* scene;
    } stations[] = {
        {12, "ABC_abc_write.mp3", 1, "SelectLetterCapital"},
        {13, "ABC_abc_write.mp3", 2, "SelectLetterSmall"},
        {14, "A_to_a_connect.mp3", 3, "ConnectLetters"},
        {15, "alphabet_picture.mp3", 4, "SelectLetter"},
        {16, "find_picture.mp3", 5, "FindPictures"},
        {17, "btn.mp3", 6, "TouchLetter"},
        {18, "btn.mp3", 7, "BallonPop"},
        {19, "memory_card.mp3", 8, "CardMatch"},
        {20, "jig_saw.mp3", 9, "JIgShowPuzzle"},
        {21, "car_ride.mp3", 10, "CarRide"},
    };
    for (const auto& s : stations) {
        SCOPED_TRACE(s.scene);
        isMusicOn = true;
        OneTimeSoundCall = true;
        openWorld();
        seconds(1); // the idle loops are running
        bringToTop(s.object);
        const float rotation = disc().rotation();
        const double tapped = now();
        tap(centreOf(object(s.object)));
        EXPECT_EQ(plays(s.clip), 1u);
        seconds(0.3);
        EXPECT_LT(object(s.object).scaleY(), 1.0f) << "bouncing";
        EXPECT_EQ(object(s.object).opacity(), 253);
        seconds(0.5);
        EXPECT_EQ(screenName(), s.scene);
        EXPECT_NEAR(timeOfLast("scene"), tapped + 0.7, 2.5 / 60);
        EXPECT_EQ(WhichGameMiniGame, s.game);
        EXPECT_EQ(WorldRotation, rotation);
        EXPECT_FALSE(isMusicOn);
        // Cleared for the game, which sets it again as soon as it speaks its introduction.
        const std::set<std::string> introduced = {"ConnectLetters", "FindPictures",  "BallonPop",
                                                  "CardMatch",      "JIgShowPuzzle", "CarRide"};
        EXPECT_EQ(OneTimeSoundCall, introduced.count(s.scene) == 1);
    }
}

TEST_F(WorldMap, BalloonsOpenBalloonPopAndAHouseOnlyBounces) {
    openWorld();
    bringToTop(23);
    tap(centreOf(object(23)));
    seconds(0.8);
    EXPECT_EQ(screenName(), "BallonPop");

    isMusicOn = true;
    openWorld();
    bringToTop(10);
    tap(centreOf(object(10)));
    EXPECT_EQ(plays("btn.mp3"), 1u);
    EXPECT_EQ(object(10).opacity(), 253);
    tap(centreOf(object(10))); // still bouncing: ignored
    EXPECT_EQ(plays("btn.mp3"), 1u);
    seconds(0.8);
    EXPECT_EQ(screenName(), "LavelScreen");
    EXPECT_FALSE(isMusicOn) << "the world map stays, ready to restart the theme later";
    EXPECT_EQ(WorldRotation, disc().rotation());
}

// One jet, two, three, then silence; the fifth tap starts again. The loop is heard only while
// the fountain is in view.
TEST_F(WorldMap, FountainTapsCycleItsJetsAndItsSoundFollowsTheView) {
    openWorld();
    bringToTop(7);
    engine::Node& fountain = object(7);
    const Vec2 fountainBase = fountain.convertToWorldSpace({190, 250}); // its middle is the jets
    auto jets = [&] {
        std::string shown;
        for (const auto& jet : fountain.children())
            shown += jet->isVisible() ? '1' : '0';
        return shown;
    };
    const char* cycle[] = {"100", "011", "111", "000", "100"};
    for (const char* expected : cycle) {
        tap(fountainBase);
        EXPECT_EQ(jets(), expected);
        seconds(1.2); // past the bounce
    }
    EXPECT_EQ(plays("fountain.mp3"), 5u);
    EXPECT_EQ(screenName(), "LavelScreen") << "the fountain opens nothing";

    down(rightArrow()); // the fountain leaves the screen on the right... then comes back
    seconds(5);
    up(rightArrow());
    const size_t stopsOutOfView = find("effect", {{"op", "stop"}}).size();
    bringToTop(7);
    app->tick();
    EXPECT_EQ(plays("fountain.mp3"), 6u) << "back in view and running: the loop starts again";
    EXPECT_GE(stopsOutOfView, 1u);

    for (int i = 0; i < 3; ++i) { // jets off
        tap(fountainBase);
        seconds(1.2);
    }
    EXPECT_EQ(jets(), "000");
    const size_t plays0 = plays("fountain.mp3");
    bringToTop(12);
    seconds(0.5);
    bringToTop(7);
    seconds(0.5);
    EXPECT_EQ(plays("fountain.mp3"), plays0) << "no jets, no sound";
}

TEST_F(WorldMap, TheRocketFliesOnceAndIsBackOnItsPadWhenOutOfView) {
    openWorld();
    bringToTop(8, 15);
    engine::Sprite& rocket = static_cast<engine::Sprite&>(object(25));
    tap(object(8).convertToWorldSpace({80, 15})); // the pad, under the rocket's place
    seconds(0.55);
    EXPECT_EQ(plays("rocket.mp3"), 1u);
    seconds(0.9);
    EXPECT_EQ(rocket.fileName(), "world_obj_8_9.png") << "keeps its last flight picture";
    tap(object(8).convertToWorldSpace({80, 15})); // the pad, under the rocket's place
    seconds(1.3);
    EXPECT_EQ(plays("rocket.mp3"), 1u) << "in flight: nothing launches";

    bringToTop(12); // out of view: back on the pad
    app->tick();
    EXPECT_EQ(rocket.fileName(), "world_obj_8_2.png");
    EXPECT_EQ(rocket.position(), (Vec2{89.087f, 1857.749f}));
    bringToTop(8, 15);
    seconds(1.2);
    tap(object(8).convertToWorldSpace({80, 15})); // the pad, under the rocket's place
    seconds(0.6);
    EXPECT_EQ(plays("rocket.mp3"), 2u);
}

TEST_F(WorldMap, TheSunSwapsDayAndNightButNotWhileItMoves) {
    openWorld();
    const Vec2 sunAt = sunOrMoon().convertToWorldSpace({25, 70}); // painted on sun and moon
    tap(sunAt);
    EXPECT_TRUE(IsNightView);
    EXPECT_EQ(sunTag(), 20);
    seconds(0.2);
    tap(sunAt); // moving: ignored
    EXPECT_TRUE(IsNightView);
    seconds(0.6);
    EXPECT_EQ(sunOrMoon().fileName(), "world_moon.png");
    EXPECT_NEAR(sunOrMoon().position().y, 650, 0.01);
    tap(sunAt);
    EXPECT_FALSE(IsNightView);
    seconds(0.7);
    EXPECT_EQ(sunOrMoon().fileName(), "world_sun.png");
    EXPECT_EQ(plays("btn.mp3"), 2u);
}

TEST_F(WorldMap, PassengersAnswerATapOnlyAtRest) {
    openWorld();
    seconds(1.1); // their idle loops run
    const Vec2 dog = centreOf(named("trainPart1"));
    tap(dog);
    tap(dog);
    EXPECT_EQ(plays("dog.mp3"), 1u);
    seconds(1.7); // two rounds of two frames at up to 0.4 s
    tap(dog);
    EXPECT_EQ(plays("dog.mp3"), 2u);
}

TEST_F(WorldMap, HoldingTheTitleButtonThreeSecondsGoesHome) {
    openWorld();
    engine::Node& countdown = *gametest::findByFile(screen(), "btn_hold_for_3.png");
    down(titleButton());
    EXPECT_EQ(countdown.scale(), 1);
    seconds(2);
    up(titleButton());
    seconds(0.7);
    EXPECT_EQ(countdown.scale(), 1) << "still shown 0.7 s after lifting";
    seconds(0.2);
    EXPECT_EQ(countdown.scale(), 0);
    seconds(2);
    EXPECT_EQ(screenName(), "LavelScreen") << "lifting after 2 s called it off";

    down(titleButton());
    seconds(3.1);
    EXPECT_EQ(screenName(), "MainScene");
}

// Races on the way out: the first opening asked for wins, and nothing of the world map's
// ride goes on into the next screen.
TEST_F(WorldMap, AStationTappedThenAnArrowHeldOpensItsPickerInSilence) {
    openWorld();
    bringToTop(12);
    tap(centreOf(object(12)));
    down(rightArrow());
    seconds(0.3);
    EXPECT_EQ(plays("train-moving.mp3"), 1u);
    seconds(0.5);
    EXPECT_EQ(screenName(), "SelectLetterCapital");
    EXPECT_EQ(stops("train-moving.mp3"), 1u) << "leaving ended the ride's sound";
}

TEST_F(WorldMap, TheTitleButtonWinsOverAStationTappedDuringItsCountdown) {
    openWorld();
    bringToTop(12);
    down(titleButton(), 0);
    seconds(2.5);
    down(centreOf(object(12)), 1); // kept down: a lift would call the countdown off
    seconds(1.5);
    EXPECT_EQ(screenName(), "MainScene");
    EXPECT_EQ(find("scene", {{"name", "SelectLetterCapital"}}).size(), 0u);
    EXPECT_NE(WhichGameMiniGame, 1) << "the station's opening did nothing";
}

} // namespace
