// Timers and per-frame updates: keys, repeats, order within a pass, and pausing.
#include "EngineFixture.h"

#include "engine/Actions.h"
#include "engine/Scheduler.h"

#include <string>
#include <vector>

using namespace engine;
using enginetest::kFrame;
using enginetest::RunningScene;

TEST_F(RunningScene, SchedulingAPendingKeyAgainKeepsItsElapsedTimeAndTakesTheNewInterval) {
    auto node = addNode();
    std::vector<std::int64_t> fired;
    const auto record = [&](float) { fired.push_back(app.frameCount()); };
    const std::int64_t start = app.frameCount();
    node->schedule("tick", record, 1.0f);
    app.advanceSeconds(0.5);
    node->schedule("tick", record, 0.75f); // adds nothing; the pending one now waits 0.75 s
    EXPECT_TRUE(node->isScheduled("tick"));
    app.advanceSeconds(1);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_NEAR(double(fired[0] - start), 45, 1);

    // The same for a one-shot: a second request while pending does not push it back.
    int once = 0;
    node->scheduleOnce(
        "lock", [&](float) { ++once; }, 0.5f);
    app.advanceSeconds(0.4);
    node->scheduleOnce(
        "lock", [&](float) { once += 10; }, 0.5f);
    app.advanceSeconds(0.2);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(node->isScheduled("lock"));
    // Once it has fired, the key is free again.
    node->scheduleOnce(
        "lock", [&](float) { once += 10; }, 0);
    app.tick();
    EXPECT_EQ(once, 11);
}

// A negative interval counts as 0 when a pending key is rescheduled too, so the time spent
// at it does not come back later as a burst of calls.
TEST_F(RunningScene, ANegativeIntervalForAPendingKeyFiresEveryTickAndLeavesNoBacklog) {
    auto node = addNode();
    int calls = 0;
    node->schedule(
        "tick", [&](float) { ++calls; }, 0.5f);
    node->schedule(
        "tick", [&](float) { ++calls; }, -1.0f);
    app.advanceFrames(10);
    EXPECT_EQ(calls, 10);
    node->schedule(
        "tick", [&](float) { ++calls; }, 0.5f);
    app.advanceFrames(20);
    EXPECT_EQ(calls, 10);
}

TEST_F(RunningScene, RepeatingTimerHonoursDelayAndRepeatCountAndGetsTheTickDt) {
    auto node = addNode();
    std::vector<std::int64_t> fired;
    float dt = 0;
    const std::int64_t start = app.frameCount();
    node->schedule(
        "r",
        [&](float tickDt) {
            fired.push_back(app.frameCount() - start);
            dt = tickDt;
        },
        0.5f, 2, 1.0f);
    app.advanceSeconds(4);
    ASSERT_EQ(fired.size(), 3u); // the first call plus two repeats
    EXPECT_NEAR(double(fired[0]), 60, 1);
    EXPECT_NEAR(double(fired[1]), 90, 1);
    EXPECT_NEAR(double(fired[2]), 120, 1);
    EXPECT_FLOAT_EQ(dt, kFrame);
    EXPECT_FALSE(node->isScheduled("r"));
}

TEST_F(RunningScene, OnePassRunsActionsThenUpdatesByPriorityThenTimersInOrder) {
    std::vector<std::string> order;
    struct Updating : Node {
        std::vector<std::string>* order = nullptr;
        std::string name;
        void update(float) override { order->push_back(name); }
    };
    const auto updating = [&](const char* name, int priority) {
        auto node = std::make_shared<Updating>();
        node->order = &order;
        node->name = name;
        layer->addChild(node);
        node->scheduleUpdate(priority);
        return node;
    };
    auto late = updating("update+5", 5);
    auto early = updating("update-1", -1);
    auto node = addNode();
    node->scheduleOnce(
        "t1", [&](float) { order.push_back("timer1"); }, 0);
    node->scheduleOnce(
        "t2", [&](float) { order.push_back("timer2"); }, 0);
    node->runAction(CallFunction::create([&] { order.push_back("action"); }));
    app.tick();
    EXPECT_EQ(order,
              (std::vector<std::string>{"action", "update-1", "update+5", "timer1", "timer2"}));
}

TEST_F(RunningScene, TimersMayUnscheduleAndScheduleFromTheirOwnCallback) {
    auto node = addNode();
    int a = 0, b = 0;
    node->schedule(
        "a",
        [&](float) {
            ++a;
            node->unschedule("a");
            node->schedule(
                "b", [&](float) { ++b; }, 0);
        },
        0);
    app.advanceFrames(3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2); // the new timer starts at the next pass
}

TEST_F(RunningScene, PausedNodesAndDestroyedNodesStopAdvancing) {
    auto node = addNode();
    int fired = 0;
    node->schedule(
        "t", [&](float) { ++fired; }, 0);
    node->runAction(MoveBy::create(1, {60, 0}));
    app.advanceFrames(11);
    node->pause();
    app.advanceFrames(30);
    EXPECT_EQ(fired, 11);
    EXPECT_NEAR(node->position().x, 10, 1e-3);
    node->resume();
    app.advanceFrames(10);
    EXPECT_EQ(fired, 21);
    EXPECT_NEAR(node->position().x, 20, 1e-3);

    // A node dropped without clean-up takes its per-frame update with it.
    struct Updating : Node {
        int* calls = nullptr;
        void update(float) override { ++*calls; }
    };
    int updates = 0;
    auto detached = std::make_shared<Updating>();
    detached->calls = &updates;
    layer->addChild(detached);
    detached->scheduleUpdate();
    app.tick();
    layer->removeChild(detached.get(), false);
    detached.reset();
    app.advanceFrames(5);
    EXPECT_EQ(updates, 1);
}
