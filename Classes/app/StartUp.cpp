#include "app/StartUp.h"

#include "host/NativeInterface.h"
#include "screens/MainScene.h"
#include "screens/PopUpScene.h"
#include "state/GameState.h"
#include "state/Progress.h"

#include "engine/Director.h"
#include "engine/Log.h"

void startGame(engine::Application& app, engine::Size windowSize) {
    // A process starts only once, but tools and tests may start the game again in one.
    resetGameState();
    PopUpScene::restoreRest();
    NativeInterface::setUpServices();

    const bool wide = windowSize.width > windowSize.height;
    app.director().setDesignSize(wide ? engine::Size{1024, 768} : engine::Size{768, 1024});

    isIphone = true;
    I5Width = 44.0f;

    // The system may end a process in the background without a word: a count still on its
    // way to the disk is finished first (the Android host's pause comes here too).
    app.onEnterBackground([] {
        Progress& progress = Progress::shared();
        if (progress.store().writing() != engine::Settings::Writing::InMemory && progress.flush())
            engine::log("gone to the background with the progress on the device");
    });

    app.runWithScene(MainScene::createScene());
}
