// Action timing and the catalogue's behaviour, driven frame by frame on a running scene.
#include "EngineFixture.h"
#include "TestImages.h"

#include "engine/Actions.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace engine;
using enginetest::kFrame;
using enginetest::RunningScene;
using enginetest::solidImage;

namespace {

// Records its hooks into a shared journal, e.g. "a:start", "a:stop".
class Probe final : public Action {
public:
    // Only a reference to the journal is kept, so the journal has to exist whenever a hook runs.
    Probe(std::string name, float seconds, std::vector<std::string>& journal)
        : Action(seconds), name_(std::move(name)), journal_(journal) {}
    void start(Node* target) override {
        Action::start(target);
        journal_.push_back(name_ + ":start");
    }
    // Progress is remembered but not journaled, which leaves the journals a plain order of starts
    // and stops.
    void update(float progress) override { last = progress; }
    void stop() override {
        journal_.push_back(name_ + ":stop");
        Action::stop();
    }
    // A clone writes to the same journal under the same name, so its hooks show up beside the
    // original's.
    ActionPtr clone() const override {
        return std::make_shared<Probe>(name_, durationSeconds(), journal_);
    }
    // Stays at -1 until the first update.
    float last = -1;

private:
    std::string name_;
    std::vector<std::string>& journal_;
};

using Journal = std::vector<std::string>;

} // namespace

// The expected values are worked out from the formulas written here, so the engine's curves are
// compared with a second calculation and not with themselves.
TEST(Easing, CurvesMatchTheirFormulas) {
    const float s = 1.70158f, s2 = s * 1.525f;
    const auto bounce = [](float t) {
        // The four parabolas meet at their borders. At t = 1/2.75 the first gives 7.5625 / 7.5625
        // = 1, and the second gives 0.25 + 0.75 = 1.
        if (t < 1 / 2.75f)
            return 7.5625f * t * t;
        if (t < 2 / 2.75f)
            return 7.5625f * (t - 1.5f / 2.75f) * (t - 1.5f / 2.75f) + 0.75f;
        if (t < 2.5f / 2.75f)
            return 7.5625f * (t - 2.25f / 2.75f) * (t - 2.25f / 2.75f) + 0.9375f;
        return 7.5625f * (t - 2.625f / 2.75f) * (t - 2.625f / 2.75f) + 0.984375f;
    };
    const auto elastic = [](float t, float p) {
        // `w` runs from -1 to 1 and is negative in the first half: t = 0.3 gives -0.4, which takes
        // the growing branch, and t = 0.7 gives 0.4, which takes the fading one.
        const float w = 2 * t - 1, q = p / 4, wave = std::sin((w - q) * 2 * float(M_PI) / p);
        return w < 0 ? -0.5f * std::pow(2.0f, 10 * w) * wave
                     : 0.5f * std::pow(2.0f, -10 * w) * wave + 1;
    };
    struct Case {
        EaseCurve curve;
        float period;
        float t;
        float expected;
    };
    // The four BounceOut rows hit one parabola each, whose borders lie near 0.364, 0.727 and
    // 0.909. BounceIn at 0.3 is BounceOut at 0.7 turned over. The ElasticInOut rows with period 0
    // expect the curve of period 0.45, so zero stands for that default.
    const Case cases[] = {
        {EaseCurve::BackIn, 0, 0.3f, 0.09f * ((s + 1) * 0.3f - s)},
        {EaseCurve::BackIn, 0, 1, 1},
        {EaseCurve::BackOut, 0, 0.3f, 0.49f * ((s + 1) * -0.7f + s) + 1},
        {EaseCurve::BackOut, 0, 0, 0},
        {EaseCurve::BackInOut, 0, 0.2f, 0.16f * ((s2 + 1) * 0.4f - s2) / 2},
        {EaseCurve::BackInOut, 0, 0.8f, 0.16f * ((s2 + 1) * -0.4f + s2) / 2 + 1},
        {EaseCurve::BounceOut, 0, 0.2f, bounce(0.2f)},
        {EaseCurve::BounceOut, 0, 0.5f, bounce(0.5f)},
        {EaseCurve::BounceOut, 0, 0.85f, bounce(0.85f)},
        {EaseCurve::BounceOut, 0, 0.95f, bounce(0.95f)},
        {EaseCurve::BounceIn, 0, 0.3f, 1 - bounce(0.7f)},
        {EaseCurve::ElasticInOut, 0, 0, 0},
        {EaseCurve::ElasticInOut, 0, 1, 1},
        {EaseCurve::ElasticInOut, 0, 0.3f, elastic(0.3f, 0.45f)},
        {EaseCurve::ElasticInOut, 0, 0.7f, elastic(0.7f, 0.45f)},
        {EaseCurve::ElasticInOut, 0.3f, 0.4f, elastic(0.4f, 0.3f)},
        {EaseCurve::ElasticInOut, 0.3f, 0.6f, elastic(0.6f, 0.3f)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(easeProgress(c.curve, c.t, c.period), c.expected, 1e-5)
            << "curve " << int(c.curve) << " at " << c.t << " period " << c.period;
    // The period changes the curve.
    EXPECT_GT(std::abs(easeProgress(EaseCurve::ElasticInOut, 0.6f, 0.3f) -
                       easeProgress(EaseCurve::ElasticInOut, 0.6f)),
              1e-3);
}

TEST_F(RunningScene, EaseBendsTheProgressOfItsInnerAction) {
    auto node = addNode();
    node->runAction(Ease::create(MoveBy::create(1, {100, 0}), EaseCurve::BackIn));
    // The first frame only starts the action at zero, so 31 frames make 30 steps of 1/60 s. The
    // other frame counts in these tests carry the same extra frame.
    app.advanceFrames(31); // half way
    // BackIn first swings below zero: at 0.5 it is 0.25 * (2.70158 * 0.5 - 1.70158), about -0.088,
    // so the node stands near x = -8.8, behind its start.
    EXPECT_NEAR(node->position().x, 100 * easeProgress(EaseCurve::BackIn, 0.5f), 0.01);
    app.advanceFrames(30);
    EXPECT_NEAR(node->position().x, 100, 1e-3);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(RunningScene, InstantStepsBetweenDelaysHappenInTheFrameTheirTurnComes) {
    auto node = addNode();
    std::vector<std::pair<std::string, std::int64_t>> calls;
    const auto call = [&](const char* name) {
        // `name` is captured by value because the callback runs long after this lambda has
        // returned; `calls` and `app` outlive the action and are taken by reference.
        return CallFunction::create([&, name] { calls.emplace_back(name, app.frameCount()); });
    };
    node->runAction(Sequence::create({call("first"), Delay::create(0.5f), call("a"), call("b"),
                                      Show::create(), Delay::create(0.5f), call("end")}));
    // Read before any frame runs. The first call is expected to see this same number, so the first
    // step may not cost a frame of delay.
    const std::int64_t started = app.frameCount();
    app.advanceSeconds(2);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].second, started); // at the first step
    // Steps without duration share a frame: "b" comes in the same one as "a", and Show does not
    // push "end" back either. The two delays of 0.5 s put the calls about 30 and 60 frames after
    // the start.
    EXPECT_EQ(calls[1].second, calls[2].second);
    EXPECT_NEAR(double(calls[1].second - started), 30, 1);
    EXPECT_NEAR(double(calls[3].second - started), 60, 1);
}

TEST_F(RunningScene, StoppingASequenceStopsItsRunningStepAndNeverStartsLaterOnes) {
    auto node = addNode();
    Journal journal;
    node->runAction(Sequence::create({std::make_shared<Probe>("a", 0.25f, journal),
                                      std::make_shared<Probe>("b", 1, journal),
                                      std::make_shared<Probe>("c", 1, journal)}));
    // By now "a" has ended after its 0.25 s and "b" is part of the way through its second.
    app.advanceSeconds(0.5);
    EXPECT_EQ(journal, (Journal{"a:start", "a:stop", "b:start"}));
    node->stopAllActions();
    // Only the step that was running gets a stop. "c" never started, so it must leave no trace,
    // neither here nor in the two seconds that follow.
    EXPECT_EQ(journal, (Journal{"a:start", "a:stop", "b:start", "b:stop"}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    app.advanceSeconds(2);
    EXPECT_EQ(journal.size(), 4u);
}

TEST_F(RunningScene, RemovingANodeWithCleanupRunsStopHooksOfNestedSteps) {
    auto node = addNode();
    Journal journal;
    // The probes sit one level down, inside Repeat and Ease, so a stop has to be passed on through
    // Spawn and then through the wrapper to reach them.
    node->runAction(Spawn::create(
        {Repeat::create(std::make_shared<Probe>("r", 1, journal), 2),
         Ease::create(std::make_shared<Probe>("e", 2, journal), EaseCurve::BounceOut)}));
    // One tick is enough to start both branches and far too short to finish either.
    app.tick();
    // `node` still holds the node afterwards, so the stop hooks must come from the removal and not
    // from its destruction.
    node->removeFromParent();
    EXPECT_EQ(journal, (Journal{"r:start", "e:start", "r:stop", "e:stop"}));
}

TEST_F(RunningScene, RepeatRestartsItsStepEveryRound) {
    auto node = addNode();
    Journal counted, forever;
    // Kept in a variable so that `last` can be read later; this works because the node runs the
    // given object and not a clone of it.
    auto probe = std::make_shared<Probe>("p", 0.5f, counted);
    node->runAction(Repeat::create(probe, 3));
    auto other = addNode();
    other->runAction(RepeatForever::create(std::make_shared<Probe>("f", 0.5f, forever)));
    // Rounds begin at 0, 0.5 and 1 s, so at 1.25 s the third is half done: three starts, two
    // stops.
    app.advanceSeconds(1.25);
    EXPECT_EQ(counted, (Journal{"p:start", "p:stop", "p:start", "p:stop", "p:start"}));
    EXPECT_NEAR(probe->last, 0.5f, 0.05f); // the third round's progress, from its own start
    // At 1.75 s in all, the third round has ended at 1.5 s, which adds the sixth entry and
    // finishes the Repeat.
    app.advanceSeconds(0.5);
    EXPECT_EQ(counted.size(), 6u);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    // For ever: 1.75 s of 0.5 s rounds = four starts, three stops, still running.
    EXPECT_EQ(std::count(forever.begin(), forever.end(), "f:start"), 4);
    EXPECT_EQ(std::count(forever.begin(), forever.end(), "f:stop"), 3);
    EXPECT_EQ(other->numberOfRunningActions(), 1u);
    // RepeatForever does not end by itself. Stopping it inside the fourth round must still give
    // that round its stop.
    other->stopAllActions();
    EXPECT_EQ(forever.back(), "f:stop");
}

TEST_F(RunningScene, AdditiveMovesSurviveOtherMovesMeanwhile) {
    auto node = addNode({10, 10});
    // Three moves run on one node at once. Each must add its own change to the position; if one
    // wrote an absolute position, it would wipe out the others.
    node->runAction(MoveBy::create(1, {100, 0}));
    node->runAction(JumpBy::create(1, {0, 20}, 30, 2));
    node->runAction(MoveTo::create(0.5f, {10, 110})); // its delta (0, 100) is fixed at start
    app.advanceSeconds(0.5);
    // Moves the node by hand while MoveBy and JumpBy are still under way, and the final x must
    // keep these -5.
    node->setPosition(node->position() + Vec2{-5, 0}); // a drag meanwhile
    app.advanceSeconds(1);
    // x is 10 + 100 - 5 = 105. In y the jump's height of 30 has gone back to zero, leaving 10 + 20
    // + 100 = 130: MoveTo does not end at its 110, because the jump's 20 comes on top.
    EXPECT_NEAR(node->position().x, 10 + 100 - 5, 1e-3);
    EXPECT_NEAR(node->position().y, 10 + 20 + 100, 1e-3);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(RunningScene, JumpReachesItsHeightMidHop) {
    auto node = addNode({0, 100});
    // Two hops in one second take half a second each, so the tops come at 0.25 and 0.75 s. Start
    // and target share the same y, which leaves only the hop in the height.
    node->runAction(JumpTo::create(1, {200, 100}, 40, 2));
    app.advanceFrames(16); // a quarter: the top of the first hop
    // x moves evenly, a quarter of 200, while y stands the full 40 above the ground at 100.
    EXPECT_NEAR(node->position().x, 50, 0.5);
    EXPECT_NEAR(node->position().y, 140, 0.5);
    app.advanceFrames(15); // half: between hops, on the ground
    EXPECT_NEAR(node->position().y, 100, 0.5);
    app.advanceFrames(30);
    EXPECT_NEAR(node->position().x, 200, 1e-3);
    EXPECT_NEAR(node->position().y, 100, 1e-3);
}

TEST(CardinalSpline, SegmentsShareTimeEquallyAndTensionOneIsStraight) {
    // A long first segment and a short second one: each still gets half the time.
    const CardinalSplineTo path(2, {{0, 0}, {300, 0}, {300, 10}}, 0.5f);
    // The corner is reached at half time. If time were shared by length, 300 against 10, the path
    // would only be near x = 155 here.
    EXPECT_NEAR(path.pointAt(0.5f).x, 300, 1e-3);
    EXPECT_NEAR(path.pointAt(0.5f).y, 0, 1e-3);
    EXPECT_NEAR(path.pointAt(1).y, 10, 1e-3);
    // Tension 0 bends the path outside the straight line; tension 1 keeps to it.
    const CardinalSplineTo loose(1, {{0, 0}, {100, 0}, {100, 100}}, 0);
    // A quarter of the whole time is the middle of the first segment, where the bend shows well.
    // The absolute value leaves open to which side the path swings.
    EXPECT_GT(std::abs(loose.pointAt(0.25f).y), 1);
    const CardinalSplineTo straight(1, {{0, 0}, {100, 0}, {100, 100}}, 1);
    // The first half of the time belongs to the segment along y = 0 and the second half to the one
    // along x = 100, so each loop checks the coordinate that must not move.
    for (float t : {0.1f, 0.25f, 0.4f})
        EXPECT_NEAR(straight.pointAt(t).y, 0, 1e-4) << t;
    for (float t : {0.6f, 0.75f, 0.9f})
        EXPECT_NEAR(straight.pointAt(t).x, 100, 1e-4) << t;
    // Within a segment it eases out and in: a quarter of the segment's time covers
    // 3u² − 2u³ of its length.
    EXPECT_NEAR(straight.pointAt(0.125f).x, 100 * (3 * 0.0625f - 2 * 0.015625f), 1e-3);
}

TEST_F(RunningScene, SplineMovesTheNodeAlongThePathFromWhereItStands) {
    auto node = addNode({50, 50});
    // The points are offsets from where the node stands. Halfway is the corner (100, 0), which
    // from (50, 50) lies at (150, 50), and the end is (150, 150).
    node->runAction(CardinalSplineTo::create(1, {{0, 0}, {100, 0}, {100, 100}}, 1));
    app.advanceFrames(31);
    EXPECT_NEAR(node->position().x, 150, 0.01);
    EXPECT_NEAR(node->position().y, 50, 0.01);
    app.advanceFrames(30);
    EXPECT_NEAR(node->position().y, 150, 1e-3);
}

TEST_F(RunningScene, FrameAnimationShowsEachFrameInTurnAndKeepsTheLast) {
    for (int i = 0; i < 3; ++i) {
        // The widths 10, 11 and 12 tell the pictures apart, so the content size can later show
        // that the sprite really took over the last one.
        PictureCache::shared().insert("frame_" + std::to_string(i) + ".png", solidImage(10 + i, 5));
    }
    auto sprite = Sprite::create("frame_0.png");
    sprite->setPosition({30, 40});
    sprite->setAnchorPoint({0, 1});
    sprite->setFlippedX(true);
    layer->addChild(sprite);
    // Three frames of 0.25 s played twice last 1.5 s. In the timeline, 0.8 falls in the second
    // round's first frame, 1.3 in its last, and 3.0 lies well past the end.
    sprite->runAction(
        FrameAnimation::create({"frame_0.png", "frame_1.png", "frame_2.png"}, 0.25f, 2));
    // (seconds since start, frame file expected)
    const std::pair<double, const char*> timeline[] = {{0.1, "frame_0.png"}, {0.35, "frame_1.png"},
                                                       {0.6, "frame_2.png"}, {0.8, "frame_0.png"},
                                                       {1.3, "frame_2.png"}, {3.0, "frame_2.png"}};
    double now = 0;
    for (const auto& [at, file] : timeline) {
        // The timeline counts from the start, so only the difference to the previous entry is
        // played.
        app.advanceSeconds(at - now);
        now = at;
        EXPECT_EQ(sprite->fileName(), file) << "at " << at;
    }
    EXPECT_EQ(sprite->contentSize().width, 12);
    // Changing the picture must leave alone the position, anchor and flip that were set before the
    // animation began.
    EXPECT_EQ(sprite->position(), (Vec2{30, 40}));
    EXPECT_EQ(sprite->anchorPoint(), (Vec2{0, 1}));
    EXPECT_TRUE(sprite->isFlippedX());
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
    // The cache is shared by the whole process; clearing it keeps these pictures out of the tests
    // that run later.
    PictureCache::shared().clear();
}

TEST_F(RunningScene, RelativeAndAbsoluteTweensStartFromTheValueAtStart) {
    auto node = addNode();
    // None of the starting values is a default, so a tween that began from 1, 0 or full opacity
    // would miss the results below.
    node->setScale(2);
    node->setRotation(30);
    node->setOpacity(200);
    node->runAction(Spawn::create({ScaleBy::create(1, 1.5f, 0.5f), RotateBy::create(1, 90),
                                   FadeTo::create(0.5f, 100),
                                   Sequence::create({Delay::create(1), Hide::create()})}));
    app.advanceFrames(16);
    // 16 frames make 15 steps, or 0.25 s: half of the fade from 200 to 100.
    EXPECT_NEAR(node->opacity(), 150, 1);
    app.advanceSeconds(1);
    // ScaleBy multiplies the scale it finds, 2 * 1.5 = 3 and 2 * 0.5 = 1, and RotateBy adds, 30 +
    // 90 = 120. FadeTo ends at the given 100 whatever the start was.
    EXPECT_NEAR(node->scaleX(), 3, 1e-4);
    EXPECT_NEAR(node->scaleY(), 1, 1e-4);
    EXPECT_NEAR(node->rotation(), 120, 1e-3);
    EXPECT_EQ(node->opacity(), 100);
    // The branches of a Spawn run for their own lengths: Hide waits for its one-second delay
    // although the fade ended at 0.5 s.
    EXPECT_FALSE(node->isVisible());
}

TEST_F(RunningScene, RemoveSelfInsideASequenceEndsItWithTheNode) {
    auto node = addNode();
    // Watches the node without keeping it alive, so that expired() can tell whether it was really
    // destroyed.
    std::weak_ptr<Node> watch = node;
    bool after = false;
    node->runAction(Sequence::create(
        {Delay::create(0.1f), RemoveSelf::create(), CallFunction::create([&] { after = true; })}));
    // Gives up the test's own reference. The scene then holds the node, and RemoveSelf has to let
    // go of it while its own sequence is still running.
    node.reset();
    app.advanceSeconds(0.5);
    EXPECT_TRUE(watch.expired());
    // The step after RemoveSelf must not run, although it has no duration and would otherwise come
    // in the same frame.
    EXPECT_FALSE(after);
    // This is the scheduler's total count, so it also shows that the destroyed node left no entry
    // behind.
    EXPECT_EQ(Scheduler::shared().runningActionCount(), 0u);
}

TEST_F(RunningScene, AnActionOfANodeNotYetInTheSceneWaitsAndStartsFromZero) {
    auto node = Node::create();
    node->runAction(MoveBy::create(1, {60, 0}));
    // Longer than the whole move: if time counted outside the scene, the action would be finished
    // before the node is added.
    app.advanceSeconds(2);
    EXPECT_EQ(node->position().x, 0);
    layer->addChild(node);
    app.advanceFrames(31);
    // Half of 60 after 30 steps, so the two seconds of waiting were neither made up for nor taken
    // off.
    EXPECT_NEAR(node->position().x, 30, 1e-3);
}

TEST_F(RunningScene, AnActionAlreadyRunningIsClonedForASecondNode) {
    auto move = MoveBy::create(1, {10, 0});
    auto a = addNode(), b = addNode();
    Action* first = a->runAction(move);
    // The same object is handed over while the first node is running it. The pointers checked next
    // show that the first node runs the original and the second a copy.
    Action* second = b->runAction(move);
    EXPECT_EQ(first, move.get());
    EXPECT_NE(second, move.get());
    // Slightly more than the one-second duration, so both moves have ended. Each node must have
    // gone the full 10, which shows that the second run did not take the first one over.
    app.advanceSeconds(1.1);
    EXPECT_NEAR(a->position().x, 10, 1e-3);
    EXPECT_NEAR(b->position().x, 10, 1e-3);
}
