// Scene changes: pending to the next tick, fades through black with both scenes running and
// input dropped, and full clean-up of the scene that leaves.
#include "EngineFixture.h"

#include "engine/Actions.h"
#include "engine/RecordingRenderer.h"
#include "engine/Touch.h"

#include <memory>
#include <string>
#include <vector>

using namespace engine;
using enginetest::RunningScene;

namespace {

// Counts its stop hook, like a sound step whose clip must stop with its scene.
class StopCounter final : public Action {
public:
    StopCounter(float seconds, int& stops) : Action(seconds), stops_(stops) {}
    void stop() override {
        ++stops_;
        Action::stop();
    }
    ActionPtr clone() const override {
        return std::make_shared<StopCounter>(durationSeconds(), stops_);
    }

private:
    int& stops_;
};

struct NamedLayer final : Layer {
    std::string name;
    std::string className() const override { return name; }
};

ScenePtr sceneWithLayer(const std::string& name) {
    auto scene = Scene::create();
    auto layer = std::make_shared<NamedLayer>();
    layer->name = name;
    scene->addChild(layer);
    return scene;
}

} // namespace

TEST_F(RunningScene, ANotEnteredSceneWaitsAndAReplacementWaitsForTheNextTick) {
    auto next = sceneWithLayer("Next");
    auto node = Node::create();
    next->children()[0]->addChild(node);
    node->runAction(MoveBy::create(1, {60, 0}));
    int fired = 0;
    node->scheduleOnce(
        "t", [&](float) { ++fired; }, 0);
    app.advanceSeconds(1);
    EXPECT_EQ(node->position().x, 0);
    EXPECT_EQ(fired, 0);

    app.director().replaceScene(next);
    EXPECT_EQ(app.director().runningScene(), scene.get()); // not in the middle of the caller
    app.tick();
    EXPECT_EQ(app.director().runningScene(), next.get());
    EXPECT_EQ(fired, 1);
    app.advanceFrames(30);
    EXPECT_NEAR(node->position().x, 30, 1e-3);
}

TEST_F(RunningScene, AFadeRunsBothScenesDropsInputAndFreesTheOldScene) {
    RecordingRenderer renderer;
    app.setRenderer(&renderer, false);
    int oldStops = 0;
    auto oldNode = addNode();
    oldNode->runAction(std::make_shared<StopCounter>(10, oldStops));
    oldNode->runAction(MoveBy::create(10, {600, 0}));
    std::weak_ptr<Scene> oldScene = scene;
    std::weak_ptr<Node> oldWatch = oldNode;
    oldNode.reset();
    layer.reset();

    auto next = sceneWithLayer("Next");
    auto newNode = Node::create();
    next->children()[0]->addChild(newNode);
    newNode->runAction(MoveBy::create(10, {600, 0}));
    int touches = 0;
    auto listener = TouchListener::create();
    listener->onBegan = [&](const Touch&) {
        ++touches;
        return true;
    };
    newNode->addTouchListener(listener);

    app.director().replaceScene(next, 1.0f);
    scene.reset();
    app.tick(); // the fade starts: the new scene enters
    EXPECT_TRUE(app.director().isFading());
    EXPECT_EQ(app.director().runningScene(), next.get());
    app.advanceFrames(14);
    app.drawFrame(); // a quarter in: the old scene under a half-opaque cover
    ASSERT_EQ(renderer.fills.size(), 1u);
    EXPECT_NEAR(renderer.fills[0].a, 128, 10);
    app.injectTouch(TouchPhase::Began, {10, 10});
    app.injectTouch(TouchPhase::Ended, {10, 10});
    app.advanceFrames(30);
    app.drawFrame(); // three quarters: the new scene, the cover fading out
    EXPECT_NEAR(renderer.fills[0].a, 128, 10);
    EXPECT_EQ(touches, 0);
    // Both scenes ran through the fade.
    ASSERT_FALSE(oldWatch.expired());
    EXPECT_NEAR(oldWatch.lock()->position().x, 60 * 44 / 60.0f, 1e-2);
    EXPECT_NEAR(newNode->position().x, 60 * 44 / 60.0f, 1e-2);
    EXPECT_EQ(oldStops, 0);

    app.advanceFrames(16); // past the end
    EXPECT_FALSE(app.director().isFading());
    EXPECT_EQ(oldStops, 1);
    EXPECT_TRUE(oldScene.expired());
    EXPECT_TRUE(oldWatch.expired());
    app.drawFrame();
    EXPECT_TRUE(renderer.fills.empty());
    app.injectTouch(TouchPhase::Began, {10, 10});
    app.tick();
    EXPECT_EQ(touches, 1);
}

TEST_F(RunningScene, EndingTheDirectorStopsEverythingAndFreesTheTree) {
    int stops = 0;
    auto node = addNode();
    node->runAction(Sequence::create({Delay::create(1), std::make_shared<StopCounter>(5, stops)}));
    app.advanceSeconds(1.5);
    std::weak_ptr<Node> watch = node;
    node.reset();
    layer.reset();
    scene.reset();
    app.director().end();
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(app.director().runningScene(), nullptr);
}

TEST_F(RunningScene, BackgroundFreezesTheClockOfActionsAndTimers) {
    auto node = addNode();
    node->runAction(MoveBy::create(1, {60, 0}));
    int fired = 0;
    node->scheduleOnce(
        "t", [&](float) { ++fired; }, 0.5f);
    app.advanceFrames(11);
    app.enterBackground();
    app.advanceSeconds(5);
    EXPECT_NEAR(node->position().x, 10, 1e-3);
    EXPECT_EQ(fired, 0);
    app.enterForeground();
    app.tick(); // one frame interval, not the five seconds away
    EXPECT_NEAR(node->position().x, 11, 1e-3);
    app.advanceSeconds(0.5);
    EXPECT_EQ(fired, 1);
}

TEST_F(RunningScene, PostedTasksRunAfterTheSchedulerOfTheNextTick) {
    std::vector<std::string> order;
    app.post([&] { order.push_back("task"); });
    addNode()->scheduleOnce(
        "t", [&](float) { order.push_back("timer"); }, 0);
    EXPECT_TRUE(order.empty());
    app.tick();
    EXPECT_EQ(order, (std::vector<std::string>{"timer", "task"}));
}

// A touch asks for a fade to "Next"; a later timer of the old scene asks for "Late" and
// would build it, a second finger in the same frame would be taken: all of it is dropped,
// while the new scene's own request during the fade is carried out when the fade ends.
TEST_F(RunningScene, TheFirstReplacementAskedForWins) {
    auto oldNode = addNode();
    int touches = 0, lateBuilt = 0;
    auto listener = TouchListener::create();
    auto next = sceneWithLayer("Next");
    listener->onBegan = [&](const Touch&) {
        if (++touches == 1)
            app.director().replaceScene(next, 1.0f);
        return true;
    };
    oldNode->addTouchListener(listener);
    oldNode->scheduleOnce(
        "late",
        [&](float) {
            app.director().replaceSceneWith([&] {
                ++lateBuilt;
                return sceneWithLayer("Late");
            });
        },
        0.1f);
    auto nextNode = Node::create();
    next->children()[0]->addChild(nextNode);
    auto last = sceneWithLayer("Last");
    nextNode->scheduleOnce(
        "own", [&](float) { app.director().replaceScene(last); }, 0.5f);

    EXPECT_FALSE(app.director().isLeaving(*oldNode));
    app.injectTouch(TouchPhase::Began, {10, 10}, 0);
    app.injectTouch(TouchPhase::Began, {20, 20}, 1);
    app.tick();
    EXPECT_EQ(touches, 1) << "the second finger came after the request";
    EXPECT_TRUE(app.director().isLeaving(*oldNode));
    EXPECT_FALSE(app.director().isLeaving(*nextNode));

    app.advanceSeconds(0.2); // the old scene's timer fires during the fade
    EXPECT_EQ(lateBuilt, 0);
    EXPECT_EQ(app.director().runningScene(), next.get());
    app.advanceSeconds(1);
    EXPECT_EQ(app.director().runningScene(), last.get());
}
