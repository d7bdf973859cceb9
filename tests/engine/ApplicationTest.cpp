/*
 * Drives an application frame by frame and checks its actions, its JSON scene tree, its background
 * listeners and its event log. Four tests start from the fixture's running scene and hang nodes
 * under its layer; the last builds its own Application and so picks the frame on which the scene
 * starts. Time moves by tick and the advance calls at 60 frames a second, which lets expected
 * values be worked out by hand.
 */
#include "EngineFixture.h"

#include "engine/Actions.h"
#include "engine/EventLog.h"
#include "engine/Label.h"

#include <nlohmann/json.hpp>

using namespace engine;
using enginetest::RunningScene;

TEST_F(RunningScene, SequenceOfMoveAndCallRunsToTheEnd) {
    auto node = addNode({10, 20});
    int calls = 0;
    node->runAction(
        Sequence::create({MoveBy::create(0.5f, {30, 0}), CallFunction::create([&] { ++calls; })}));
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    // Half a second is 30 frames, but an action's first frame counts no elapsed time, so the move
    // has done 29 of its 30 steps and the call is still waiting.
    app.advanceSeconds(0.5);
    EXPECT_EQ(calls, 0);
    app.tick();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_NEAR(node->position().x, 40, 1e-3);
}

TEST_F(RunningScene, TreeDumpShowsNodesWithBoxesInSceneSpace) {
    auto node = addNode({100, 50});
    node->setContentSize({20, 10});
    node->setName("box");
    layer->setScaleX(0.5f); // squeezed around the screen centre (512)
    const auto tree = nlohmann::json::parse(app.treeJson());
    EXPECT_EQ(tree["type"], "Scene");
    const auto& dumped = tree["children"][0]["children"][0];
    EXPECT_EQ(dumped["name"], "box");
    // The left edge lies 412 left of the centre; halved, that is 206, and 512 - 206 = 306.
    EXPECT_NEAR(dumped["box"]["x"].get<double>(), 256 + 50, 1e-3);
    EXPECT_NEAR(dumped["box"]["w"].get<double>(), 10, 1e-3);
    EXPECT_EQ(app.findNodeByName("box"), node);
}

TEST_F(RunningScene, TreeDumpGivesATextLabelItsText) {
    layer->addChild(Label::create("7 + 9", "ARLRDBD.TTF", 50));
    layer->addChild(BitmapLabel::create("ABC", "font_1.fnt"));
    const auto tree = nlohmann::json::parse(app.treeJson());
    const auto& dumped = tree["children"][0]["children"];
    EXPECT_EQ(dumped[0]["text"], "7 + 9");
    EXPECT_EQ(dumped[1]["text"], "ABC");
    EXPECT_FALSE(tree["children"][0].contains("text")) << "only labels have a text";
}

// Each trip to the background calls the listeners once, in order, before the frames stop; a
// second call while there, or coming back, calls none.
TEST_F(RunningScene, BackgroundListenersRunOnceOnTheWayToTheBackground) {
    std::vector<std::string> calls;
    // The " late" suffix would show up in the final comparison if the state changed before the
    // listeners ran.
    app.onEnterBackground(
        [&] { calls.push_back("first" + std::string(app.isInBackground() ? " late" : "")); });
    app.onEnterBackground([&] { calls.push_back("second"); });
    app.enterBackground();
    app.enterBackground();
    app.tick();
    app.enterForeground();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    app.enterBackground();
    // The second trip adds two more calls to the first two.
    EXPECT_EQ(calls.size(), 4u);
    app.enterForeground();
}

TEST(ApplicationEvents, SceneAndTouchLinesCarryTheFrameTime) {
    EventLog::shared().setCapturing(true);
    EventLog::shared().clearCaptured();
    {
        Application app;
        auto scene = Scene::create();
        scene->addChild(Layer::create());
        app.advanceFrames(3);
        app.runWithScene(scene);
        app.tick();
        app.injectTouch(TouchPhase::Began, {1, 2}, 4);
    }
    const auto& lines = EventLog::shared().captured();
    ASSERT_EQ(lines.size(), 2u);
    // Three frames of 1/60 s give 0.05; the touch follows one tick later, at 4/60, rounded to
    // 0.067.
    EXPECT_EQ(lines[0], R"({"t":0.05,"ev":"scene","name":"Layer"})");
    EXPECT_EQ(lines[1], R"({"t":0.067,"ev":"touch","phase":"down","id":4,"x":1.0,"y":2.0})");
    EventLog::shared().setCapturing(false);
    EventLog::shared().clearCaptured();
}
