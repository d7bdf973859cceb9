/*
 * Wraps a newly made layer in a scene of its own.
 */
#include "LavelScreen.h"

engine::ScenePtr LavelScreen::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(std::make_shared<LavelScreen>());
    return scene;
}
