/*
 * Brings the game up in order, host services and shared layout values first and the title scene
 * last, then passes background and foreground changes on to the application.
 */
#include "StartUp.h"

#include "GameState.h"
#include "HostTaskQueue.h"
#include "MainScene.h"
#include "NativeInterface.h"

#include "engine/Director.h"
#include "engine/Scheduler.h"

void startGame(engine::Application& app, engine::Size windowSize) {
    NativeInterface::setUpServices();

    // A square window does not count as wide and gets 768 × 1024.
    const bool wide = windowSize.width > windowSize.height;
    app.director().setDesignSize(wide ? engine::Size{1024, 768} : engine::Size{768, 1024});

    // Set before the first scene is made, because screens choose their layout by these.
    isIphone = true;
    I5Width = 44.0f;

    // Host answers queued from other threads are handed to the game once per frame.
    engine::Scheduler::shared().schedule(
        nullptr, "host tasks", [](float) { runHostTasks(); }, 0, engine::kRepeatForever, 0);

    app.runWithScene(MainScene::createScene());
}

void gameDidEnterBackground(engine::Application& app) {
    app.enterBackground();
}

void gameWillEnterForeground(engine::Application& app) {
    app.enterForeground();
}
