// One-by-one touch dispatch: front-most first, claims, swallowing, several fingers, listeners
// changing during a dispatch, menus and the back key.
#include "EngineFixture.h"
#include "TestImages.h"

#include "engine/Menu.h"
#include "engine/Touch.h"

#include <string>
#include <vector>

using namespace engine;
using enginetest::RunningScene;
using enginetest::solidImage;

namespace {

// Each test puts listeners on nodes under the running scene's layer and compares the log with the
// exact calls expected, in order, so an extra call fails it just as a missing one does.
struct TouchRig : RunningScene {
    std::vector<std::string> log;

    // A listener on a new node at z under `parent` that logs "name:phase" and claims as told.
    std::shared_ptr<TouchListener> listen(const std::string& name, int z, bool claims,
                                          bool swallows = false, Node* parent = nullptr) {
        auto node = Node::create();
        (parent ? parent : layer.get())->addChild(node, z);
        auto listener = TouchListener::create();
        listener->swallowTouches = swallows;
        listener->onBegan = [this, name, claims](const Touch& t) {
            log.push_back(name + ":began" + std::to_string(t.id));
            return claims;
        };
        listener->onMoved = [this, name](const Touch& t) {
            log.push_back(name + ":moved" + std::to_string(t.id));
        };
        listener->onEnded = [this, name](const Touch& t) {
            log.push_back(name + ":ended" + std::to_string(t.id));
        };
        listener->onCancelled = [this, name](const Touch& t) {
            log.push_back(name + ":cancelled" + std::to_string(t.id));
        };
        node->addTouchListener(listener);
        return listener;
    }

    // One phase goes out per tick, so the log holds its results when the call returns and two
    // phases never share a frame.
    void touch(TouchPhase phase, int id = 0, Vec2 at = {10, 10}) {
        app.injectTouch(phase, at, id);
        app.tick();
    }
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(TouchRig, OffersFrontMostFirstAndClaimsWithoutSwallowingReachTheListenerBehind) {
    auto back = listen("back", -1, true);
    auto front = listen("front", 5, true);
    auto middle = listen("middle", 0, false);
    auto parent = Node::create();
    layer->addChild(parent, 1);
    // Its own z of -1 counts only among its parent's children: the parent's 1 puts it ahead of
    // middle at 0 and back at -1.
    auto behindParent = listen("childBelow", -1, true, false, parent.get());
    touch(TouchPhase::Began);
    touch(TouchPhase::Moved);
    touch(TouchPhase::Ended);
    // middle refused the touch at Began, so its name is absent from the moves and ends, while the
    // three that claimed keep the front-to-back order in each phase.
    EXPECT_EQ(log, (Log{"front:began0", "childBelow:began0", "middle:began0", "back:began0",
                        "front:moved0", "childBelow:moved0", "back:moved0", "front:ended0",
                        "childBelow:ended0", "back:ended0"}));
}

TEST_F(TouchRig, ASwallowingClaimHidesTheTouchFromListenersBehindButARefusalDoesNot) {
    listen("back", 0, true);
    listen("refuses", 2, false, true);
    touch(TouchPhase::Began);
    EXPECT_EQ(log, (Log{"refuses:began0", "back:began0"}));
    log.clear();
    // The finger is lifted after the log is cleared, so back:ended0 opens the second expected log.
    // The new listener at z 3 then swallows the second touch before refuses at 2 or back at 0
    // hears of it.
    touch(TouchPhase::Ended);
    listen("swallows", 3, true, true);
    touch(TouchPhase::Began);
    EXPECT_EQ(log, (Log{"back:ended0", "swallows:began0"}));
}

TEST_F(TouchRig, FingersAreDispatchedAloneByTheirIds) {
    listen("a", 0, true);
    touch(TouchPhase::Began, 1);
    // Both fingers are down at once and claimed by the same listener, so later phases must be
    // matched by id: moving 2 logs nothing for 1, and ending 1 leaves 2 to be cancelled.
    touch(TouchPhase::Began, 2);
    touch(TouchPhase::Moved, 2);
    touch(TouchPhase::Ended, 1);
    touch(TouchPhase::Moved, 7); // never went down: nothing
    touch(TouchPhase::Cancelled, 2);
    EXPECT_EQ(log, (Log{"a:began1", "a:began2", "a:moved2", "a:ended1", "a:cancelled2"}));
}

TEST_F(TouchRig, TouchCarriesItsStartAndPreviousLocations) {
    auto node = Node::create();
    layer->addChild(node);
    std::vector<Touch> seen;
    auto listener = TouchListener::create();
    listener->onBegan = [&](const Touch& t) {
        // A copy is kept for each call. The third entry is the second move: it came from {3, 4}
        // and still remembers {1, 2}.
        seen.push_back(t);
        return true;
    };
    listener->onMoved = [&](const Touch& t) { seen.push_back(t); };
    node->addTouchListener(listener);
    touch(TouchPhase::Began, 0, {1, 2});
    touch(TouchPhase::Moved, 0, {3, 4});
    touch(TouchPhase::Moved, 0, {5, 6});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].location, (Vec2{5, 6}));
    EXPECT_EQ(seen[2].previousLocation, (Vec2{3, 4}));
    EXPECT_EQ(seen[2].startLocation, (Vec2{1, 2}));
}

TEST_F(TouchRig, ListenersChangedDuringADispatchAreHandledSafely) {
    std::shared_ptr<TouchListener> added;
    auto back = listen("back", 0, true);
    auto front = Node::create();
    layer->addChild(front, 1);
    auto remover = TouchListener::create();
    remover->onBegan = [&](const Touch&) {
        log.push_back("remover:began");
        // back stands behind remover and has not been offered the touch yet, so it must drop out
        // of the dispatch under way. The new listener, though in front at z 2, must not join it.
        back->node()->removeTouchListener(back.get());
        added = listen("added", 2, true);
        return true;
    };
    front->addTouchListener(remover);
    touch(TouchPhase::Began);
    EXPECT_EQ(log, (Log{"remover:began"}));
    touch(TouchPhase::Ended);
    log.clear();
    // The added one takes part from the next touch on; a listener whose node is destroyed
    // in the middle of a dispatch gets nothing more.
    remover->onBegan = [&](const Touch&) {
        log.push_back("remover:began");
        // added was offered this touch first, so its Began is already logged when its node goes.
        // The test's shared pointer still keeps the listener object alive.
        added->node()->removeFromParent();
        return false;
    };
    touch(TouchPhase::Began);
    EXPECT_EQ(log, (Log{"added:began0", "remover:began"}));
}

TEST_F(TouchRig, ListenersOfPausedNodesAndOtherScenesGetNothingButHiddenOnesDo) {
    auto paused = listen("paused", 0, true);
    paused->node()->pause();
    auto hidden = listen("hidden", 0, true);
    hidden->node()->setVisible(false);
    auto offstage = Node::create();
    auto listener = TouchListener::create();
    listener->onBegan = [&](const Touch&) {
        log.push_back("offstage");
        return true;
    };
    offstage->addTouchListener(listener);
    touch(TouchPhase::Began);
    EXPECT_EQ(log, (Log{"hidden:began0"}));
}

TEST_F(TouchRig, MenuActivatesAnItemOnlyWhenTheTouchEndsOnIt) {
    // The picture must be in the shared cache before the item is created by its name.
    PictureCache::shared().insert("button.png", solidImage(100, 50));
    int activations = 0;
    auto item = MenuItemImage::create("button.png", "", [&](MenuItemImage&) { ++activations; });
    // With the 100 × 50 picture centred here the item covers x 150…250 and y 175…225, so {160,
    // 180} and {245, 220} below lie near opposite corners and {400, 400} is well outside.
    item->setPosition({200, 200});
    auto menu = Menu::create({item});
    layer->addChild(menu, 1);
    listen("game", 0, true); // behind the menu

    touch(TouchPhase::Began, 0, {210, 210});
    EXPECT_TRUE(item->isSelected());
    touch(TouchPhase::Moved, 0, {400, 400});
    EXPECT_FALSE(item->isSelected());
    touch(TouchPhase::Ended, 0, {400, 400});
    EXPECT_EQ(activations, 0);
    touch(TouchPhase::Began, 0, {160, 180});
    touch(TouchPhase::Ended, 0, {245, 220});
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(log.empty()); // the menu swallowed both touches

    // A disabled item, or one under a hidden parent, lets the touch through.
    item->setEnabled(false);
    touch(TouchPhase::Began, 0, {200, 200});
    touch(TouchPhase::Ended, 0, {200, 200});
    item->setEnabled(true);
    // game's node sits under this layer too, yet it keeps hearing touches: hiding matters to the
    // menu, not to a plain listener.
    layer->setVisible(false);
    touch(TouchPhase::Began, 0, {200, 200});
    touch(TouchPhase::Ended, 0, {200, 200});
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(log, (Log{"game:began0", "game:ended0", "game:began0", "game:ended0"}));
    PictureCache::shared().clear();
}

TEST_F(TouchRig, BackKeyReachesListenersOfTheRunningScene) {
    int backs = 0;
    auto node = Node::create();
    layer->addChild(node);
    node->addBackKeyListener(BackKeyListener::create([&] { ++backs; }));
    app.injectBackKey();
    app.tick();
    EXPECT_EQ(backs, 1);
    // The test still holds the node, so it is leaving the scene, not being destroyed, that
    // silences the second press.
    node->removeFromParent();
    app.injectBackKey();
    app.tick();
    EXPECT_EQ(backs, 1);
}
