// The game started as the runner starts it, over the stand-in screen assets, with a recording
// host and a fixed seed; helpers find nodes by picture and tap them where they are on screen.
#pragma once

#include "GameFixture.h"
#include "ScreenAssets.h"

#include "app/StartUp.h"
#include "host/HostBridge.h"
#include "host/RecordingHost.h"
#include "screens/PopUpScene.h"
#include "state/GameState.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/SkeletonNode.h"

#include <memory>
#include <string>

namespace gametest {

/// The first node under `root` (depth first) showing `file`; null when none.
inline engine::Node* findByFile(engine::Node& root, const std::string& file) {
    if (root.fileName() == file)
        return &root;
    for (const engine::NodePtr& child : root.children())
        if (engine::Node* found = findByFile(*child, file))
            return found;
    return nullptr;
}

struct GameScreens : ::testing::Test, EventsMixin {
    std::unique_ptr<engine::Application> app;
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();

    void SetUp() override {
        resetGameState();
        Progress::shared().keepOnDevice(false);
        // The settings too start empty in memory: what one test stores (a parental rest)
        // must not reach the next, nor the disk of whoever runs them.
        engine::Settings::shared().setWriting(engine::Settings::Writing::InMemory);
        engine::PictureCache::shared().setAssetRoot(screenAssets());
        startCapture();
        setCurrentHost(host);
        engine::seedRandom(5);
        app = std::make_unique<engine::Application>();
        startGame(*app);
        app->tick(); // the title enters
    }
    void TearDown() override {
        app.reset();
        setCurrentHost(nullptr);
        stopCapture();
    }

    engine::Node& scene() const { return *engine::Director::shared().runningScene(); }
    /// The running screen's root layer.
    engine::Node& screen() const { return *scene().children().front(); }
    engine::Node& node(const std::string& file) const {
        engine::Node* found = findByFile(scene(), file);
        if (!found)
            throw std::runtime_error("no node shows " + file);
        return *found;
    }
    bool has(const std::string& file) const { return findByFile(scene(), file) != nullptr; }
    /// The guide's (tag 1 on the running screen) animation on track 0; empty when none.
    std::string guideAnimation() const {
        auto* guide = dynamic_cast<engine::SkeletonNode*>(screen().childByTag(1).get());
        return guide && guide->current(0) ? guide->current(0)->name : "";
    }

    /// Where `n`'s centre is on screen.
    static engine::Vec2 centreOf(const engine::Node& n) {
        return n.convertToWorldSpace({n.contentSize().width / 2, n.contentSize().height / 2});
    }
    void down(engine::Vec2 at, int id = 0) {
        app->injectTouch(engine::TouchPhase::Began, at, id);
        app->tick();
    }
    void move(engine::Vec2 at, int id = 0) {
        app->injectTouch(engine::TouchPhase::Moved, at, id);
        app->tick();
    }
    void up(engine::Vec2 at, int id = 0) {
        app->injectTouch(engine::TouchPhase::Ended, at, id);
        app->tick();
    }
    void tap(engine::Vec2 at) {
        down(at);
        up(at);
    }
    void tap(const std::string& file) { tap(centreOf(node(file))); }
    /// Types the answer `check` expects on its keys, then presses its check key.
    void answerRight(PopUpScene& check) {
        const int answer = check.expectedAnswer();
        auto press = [&](int tag) { tap(centreOf(*check.childByTag(tag))); };
        if (answer >= 10)
            press(answer / 10);
        press(answer % 10);
        press(PopUpScene::kCheckKey);
    }
    void seconds(double s) { app->advanceSeconds(s); }
};

} // namespace gametest
