// The game started headless on the built asset kit, as the runner starts it in its default
// 1280 × 800 window, for benchmarks that open its screens.
#pragma once

#include "app/StartUp.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/Settings.h"

namespace benchgame {

constexpr int kWindowWidth = 1280, kWindowHeight = 800;

struct Game {
    engine::Application app;
    Game() {
        engine::PictureCache::shared().setAssetRoot(ILVORA_ASSETS);
        engine::Settings::shared().setWriting(engine::Settings::Writing::InMemory);
        startGame(app, {float(kWindowWidth), float(kWindowHeight)});
        app.tick();
    }
    /// Puts `scene` in place of the running one at once and enters it.
    void open(engine::ScenePtr scene) {
        engine::Director::shared().replaceScene(std::move(scene));
        app.tick();
    }
};

} // namespace benchgame
