/*
 * Tests a skeleton figure that talks, praises, celebrates, idles and grumbles. Each test calls a
 * kit function, moves the app's clock by frames or seconds, then reads two sources: track 0 of the
 * figure for what plays now and what is queued behind it, and the captured event log for what was
 * set, added, played or stopped and when. The log grows through a test, so a test that counts the
 * events of one call among several clears it just before that call. Random picks are covered by
 * repeating calls or seeds.
 */
#include "kit/GuideCharacter.h"
#include "kit/SetCharacterAnimation.h"
#include "kit/VoiceClips.h"

#include "GameFixture.h"

#include "engine/Actions.h"
#include "engine/Random.h"

#include <set>
#include <string>

namespace {

// The fixture skeleton under tests/data/guide has every animation the game names; "still_1"
// lasts 1 s, the other idles 0.5 s.
struct Guide : gametest::RunningLayer {
    std::shared_ptr<engine::SkeletonNode> guide;
    void SetUp() override {
        RunningLayer::SetUp();
        GuideSetup setup;
        setup.position = {120, 168};
        setup.skeletonFile = "guide/ilvora.json";
        setup.atlasFile = "guide/ilvora.atlas";
        guide = createGuideCharacter(*layer, setup);
        ASSERT_TRUE(guide->isLoaded());
    }
    // An empty track gives "", so a comparison fails with a readable name instead of dereferencing
    // null.
    std::string currentName() const {
        auto entry = guide->current(0);
        return entry ? entry->name : "";
    }
    // The follower is the entry queued behind the current one; it has not started yet, so
    // currentName() does not show it.
    std::string followerName() const {
        auto entry = guide->follower(0);
        return entry ? entry->name : "";
    }
    // Counts only animations put on track 0 directly. Queued ones are logged with the op "add" and
    // are not included.
    static size_t sets(const std::string& name) {
        return find("anim", {{"op", "set"}, {"track", 0}, {"name", name}}).size();
    }
};

TEST_F(Guide, SetUpPlacesTheFigureOnTheLayerInItsFirstPose) {
    EXPECT_EQ(layer->childByTag(kGuideTag), guide);
    EXPECT_EQ(guide->localZOrder(), kGuideZOrder);
    EXPECT_EQ(guide->position(), (engine::Vec2{120, 168}));
    EXPECT_FLOAT_EQ(guide->scaleX(), 0.5f);
    EXPECT_EQ(currentName(), "hand_right_3");
}

TEST_F(Guide, AnimationStepAppliesOnceWhenItsTurnComes) {
    // Head of a sequence: at the first step; end: once the wait has run out.
    guide->runAction(engine::Sequence::create(
        {SetCharacterAnimation::create(guide, "talk", true), engine::Delay::create(0.5f),
         SetCharacterAnimation::create(guide, "hand_right_4", false)}));
    // runAction by itself changes nothing on the track; the first step is applied by the tick that
    // follows.
    EXPECT_EQ(currentName(), "hand_right_3");
    app.tick();
    EXPECT_EQ(currentName(), "talk");
    // With the tick above this makes 29 frames, one short of the 30 that 0.5 s takes at 60 frames
    // a second; the next 3 carry the clock past the end of the wait.
    app.advanceFrames(28);
    EXPECT_EQ(currentName(), "talk");
    app.advanceFrames(3);
    EXPECT_EQ(currentName(), "hand_right_4");
    // Alone in a sequence: at the next frame.
    guide->runAction(
        engine::Sequence::create({SetCharacterAnimation::create(guide, "still_2", false)}));
    app.tick();
    EXPECT_EQ(currentName(), "still_2");
    // The extra second gives a finished step time to fire again, which the counts of 1 below would
    // reveal.
    app.advanceSeconds(1.0);
    EXPECT_EQ(sets("talk"), 1u);
    EXPECT_EQ(sets("hand_right_4"), 1u);
    EXPECT_EQ(sets("still_2"), 1u);

    // A figure that is gone is skipped.
    auto other = engine::Node::create();
    layer->addChild(other);
    // The weak pointer observes the figure without keeping it alive. The block below drops the
    // test's only strong reference before the tick gives the step its turn.
    std::weak_ptr<engine::SkeletonNode> gone;
    {
        auto figure = engine::SkeletonNode::create("guide/ilvora.json", "guide/ilvora.atlas");
        gone = figure;
        other->runAction(SetCharacterAnimation::create(figure, "talk", true));
    }
    app.tick();
    EXPECT_TRUE(gone.expired());
}

TEST_F(Guide, NewerTalkCutsTheOlderShortAndEndsInRest) {
    // The first talk would end at 1.0 s. The second starts at 0.5 s and lasts 2 s, so it ends at
    // 2.5 s; the checks fall at 1.5 s, where rest must not have been set yet, and at 2.6 s, where
    // it must have been set exactly once.
    talk(guide, 1.0f);
    app.advanceSeconds(0.5);
    EXPECT_EQ(currentName(), kTalkAnimation);
    talk(guide, 2.0f, kAnswerTalkAnimation);
    app.advanceSeconds(1.0); // the first talk's return to rest would have come here
    EXPECT_EQ(currentName(), kAnswerTalkAnimation);
    EXPECT_EQ(sets(kRestAnimation), 0u);
    app.advanceSeconds(1.1);
    EXPECT_EQ(currentName(), kRestAnimation);
    EXPECT_EQ(sets(kRestAnimation), 1u);
    EXPECT_TRUE(guide->current(0)->loop);
}

// The number of different results, the smallest and the largest together prove that the draws
// cover 1 to kPraiseClipCount with no gap and nothing outside.
TEST_F(Guide, PraiseStopsEffectsThenSaysALineAndEveryLineComesUp) {
    std::set<int> seen;
    for (int i = 0; i < 400; ++i)
        seen.insert(praise(guide));
    EXPECT_EQ(seen.size(), static_cast<size_t>(kPraiseClipCount));
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), kPraiseClipCount);

    // The 400 calls above filled the log; without this the two effects of the single call below
    // could not be counted.
    engine::EventLog::shared().clearCaptured();
    const int n = praise(guide);
    const auto effects = find("effect");
    // Must be an ASSERT, because the lines below index both entries. Their order matters too: a
    // stopAll after the play would silence the new line.
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].op, "stopAll");
    EXPECT_EQ(effects[1].file, praiseClip(n));
    app.tick();
    EXPECT_EQ(currentName(), kTalkAnimation);
    app.advanceSeconds(1.05);
    EXPECT_EQ(currentName(), kRestAnimation);
}

// The voice starts 0.3 s after the call and is stopped after the clip's listed seconds. Steps
// happen on frame boundaries, hence the tolerance of one and a half frames.
TEST_F(Guide, CompletionLineIsCutAtItsOwnLength) {
    const int n = runCompletionVoice(*layer, 0.3f);
    const TimedClip clip = completionClip(n);
    const double start = app.timeSeconds();
    app.advanceSeconds(3.0);
    EXPECT_NEAR(timeOf("effect", {{"op", "play"}, {"file", clip.file}}), start + 0.3,
                1.5 * gametest::kFrame);
    EXPECT_NEAR(stopTimeOf(idOf(clip.file)), start + 0.3 + clip.seconds, 1.5 * gametest::kFrame);
}

TEST_F(Guide, CelebrationDancesWithTheVoiceOfSixAndSevenAndOutlivesStoppedActions) {
    std::set<int> seen;
    // Tries seeds until all seven dances have come up; the limit of 500 ends the loop if one never
    // does, and the size check after it then fails.
    for (std::uint32_t seed = 0; seen.size() < 7 && seed < 500; ++seed) {
        engine::seedRandom(seed);
        // Cleared for each seed so that the effect count belongs to one celebration: 1 for dances
        // 6 and 7, 0 for the others.
        engine::EventLog::shared().clearCaptured();
        const int n = celebrate(*guide);
        seen.insert(n);
        SCOPED_TRACE(n);
        EXPECT_EQ(currentName(), "happy_" + std::to_string(n));
        EXPECT_EQ(followerName(), kCheerAnimation);
        EXPECT_EQ(events("effect").size(), n >= 6 ? 1u : 0u);
        if (n >= 6) {
            EXPECT_EQ(find("effect", {{"file", "happy_" + std::to_string(n) + ".mp3"}}).size(), 1u);
        }
    }
    EXPECT_EQ(seen.size(), 7u);

    // The cheer and the rest must still come after this, so they have to hang on the track's queue
    // and not on actions of the node.
    guide->stopAllActions();
    app.advanceSeconds(1.6); // the dance (1.5 s) ends, the cheer follows, then rest
    EXPECT_EQ(currentName(), kCheerAnimation);
    app.advanceSeconds(0.9);
    EXPECT_EQ(currentName(), kRestAnimation);
    EXPECT_TRUE(guide->current(0)->loop);
}

TEST_F(Guide, IdleVarietyKeepsExactlyOneFollowerAndWaitsForTheLoopToEnd) {
    guide->setAnimation(0, kRestAnimation, true);
    IdleVariety idle;
    idle.NormalAnimation();
    idle.start(guide);
    // Kept as the entry itself, not its name, so that a restart of the same animation would also
    // be noticed.
    const auto before = guide->current(0);
    std::set<std::string> followers;
    // 55 frames stay below the 60 of still_1's loop, so the queued idle must not have taken over
    // yet.
    for (int frame = 0; frame < 55; ++frame) {
        app.tick();
        ASSERT_NE(guide->follower(0), nullptr) << frame;
        EXPECT_EQ(guide->current(0), before) << "still_1 keeps its loop until it completes";
    }
    const std::string queued = followerName();
    app.advanceFrames(10); // still_1's loop of 1 s is over: the queued idle plays
    EXPECT_NE(guide->current(0), before);
    EXPECT_EQ(currentName(), queued);
    EXPECT_NE(guide->follower(0), nullptr);
    // One add put the first idle behind still_1, the second put the next one behind that idle.
    // Adding on every frame would give far more.
    EXPECT_EQ(find("anim", {{"op", "add"}}).size(), 2u) << "one follower at a time";

    for (int frame = 0; frame < 3600; ++frame) { // about a hundred idles
        app.tick();
        followers.insert(currentName());
    }
    EXPECT_EQ(followers.size(), 5u);
    for (const std::string& name : followers)
        EXPECT_EQ(name.rfind("still_", 0), 0u) << name;
}

TEST_F(Guide, IdlePosesReplayBySeedAndLeaveTheSharedDrawsAlone) {
    IdleVariety idle;
    idle.NormalAnimation();
    auto run = [&](bool withIdles) {
        engine::seedRandom(21);
        engine::EventLog::shared().clearCaptured();
        // Not looped, so the rest pose ends by itself and each run begins from the same state of
        // the track.
        guide->setAnimation(0, kRestAnimation, false);
        for (int frame = 0; frame < 600; ++frame) {
            if (withIdles)
                idle.RandomAnimation(*guide);
            app.tick();
        }
        // The poses and their order, whenever each run started.
        std::vector<nlohmann::json> poses;
        for (gametest::Event& e : find("anim", {{"op", "add"}})) {
            // The app's clock runs on from one run to the next, so the time stamps differ even
            // when the poses are the same.
            e.fields.erase("t");
            poses.push_back(e.fields);
        }
        // A draw from the shared generator after the run: had the idles taken any number from it,
        // this one would differ from that of the run without idles.
        return std::make_pair(poses, engine::randomInt(1, 1000000));
    };
    const auto first = run(true);
    const auto again = run(true);
    const auto without = run(false);
    // Guards the comparison below, which two empty lists would also pass.
    EXPECT_GT(first.first.size(), 5u);
    EXPECT_EQ(first.first, again.first) << "the same seed, the same idles";
    EXPECT_EQ(first.second, without.second) << "idles draw nothing from the shared engine";
}

// Every game grumbles with "no" and a negative line; they differ in whether a talk is cut,
// whether other sounds stop and whether the line comes as a timed step.
TEST_F(Guide, GrumbleShakesTheHeadOnceAndSaysANegativeLine) {
    const struct {
        const char* game;
        GrumbleSetup setup;
    } cases[] = {
        {"connect", {true, false, -1}},
        {"balloon pop", {false, true, -1}},
        {"find the pictures", {false, false, 0.3f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game);
        // Leaves one long action on the figure, so the number of running actions after the grumble
        // tells whether the talk was cut: 0 if it was, 1 if not. A delayed line must not add to
        // that number.
        talk(guide, 5.0f);
        app.tick();
        engine::EventLog::shared().clearCaptured();
        const double start = app.timeSeconds();
        const int n = grumble(*guide, *layer, c.setup);
        EXPECT_EQ(currentName(), kNoAnimation);
        EXPECT_FALSE(guide->current(0)->loop);
        EXPECT_EQ(followerName(), kRestAnimation);
        EXPECT_EQ(guide->numberOfRunningActions(), c.setup.stopsGuide ? 0u : 1u);
        EXPECT_EQ(find("effect", {{"op", "stopAll"}}).size(), c.setup.stopsEffects ? 1u : 0u);
        app.advanceSeconds(3.0);
        EXPECT_EQ(plays(negativeClip(n)), 1u);
        // A negative delay means the line is not a timed step, so only its single play is checked;
        // with 0.3 s both its start and its cut are timed.
        if (c.setup.clipDelaySeconds >= 0) {
            EXPECT_NEAR(timeOf("effect", {{"op", "play"}, {"file", negativeClip(n)}}), start + 0.3,
                        1.5 * gametest::kFrame);
            EXPECT_NEAR(stopTimeOf(idOf(negativeClip(n))), start + 0.3 + negativeClipSeconds(n),
                        1.5 * gametest::kFrame);
        }
        // A talk that was not cut still has about 2 s to run; it is ended here so that the next
        // case starts with only its own.
        guide->stopAllActions();
    }
}

} // namespace
