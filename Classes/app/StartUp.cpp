#include "app/StartUp.h"

#include "host/NativeInterface.h"
#include "screens/MainScene.h"
#include "screens/PopUpScene.h"
#include "state/GameState.h"

#include "engine/Director.h"

void startGame(engine::Application& app, engine::Size windowSize) {
    // A process starts only once, but tools and tests may start the game again in one.
    resetGameState();
    PopUpScene::restoreRest();
    NativeInterface::setUpServices();

    const bool wide = windowSize.width > windowSize.height;
    app.director().setDesignSize(wide ? engine::Size{1024, 768} : engine::Size{768, 1024});

    isIphone = true;
    I5Width = 44.0f;

    app.runWithScene(MainScene::createScene());
}
