/*
 * Puts a built layer into a fresh scene, with or without a physics world, narrows root layers on
 * wide screens and ends a layer's activity when its screen goes.
 */
#include "kit/ScreenPlumbing.h"

#include "state/GameState.h"

engine::ScenePtr sceneHolding(engine::NodePtr layer) {
    auto scene = engine::Scene::create();
    // Moved in, so the caller's reference passes on without a copy.
    scene->addChild(std::move(layer));
    return scene;
}

void squeezeForWideScreen(engine::Node& layer) {
    if (isIphone)
        layer.setScaleX(kWideScreenSqueeze);
}

engine::ScenePtr
physicsSceneHolding(const std::function<engine::NodePtr(engine::ScenePhysics& world)>& build,
                    engine::Vec2 gravity) {
    auto scene = engine::Scene::create();
    auto world = engine::ScenePhysics::install(*scene, gravity);
    scene->addChild(build(*world));
    return scene;
}

void endScreen(engine::Node& layer) {
    layer.cleanup();
}
