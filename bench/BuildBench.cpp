// Building the screens that decode the most: the world map's build tick (the one 4 s after it
// opens, its pictures decoded while the bar filled) and entering tracing capital A (its
// scene built and entered in one tick), on the built asset kit, headless.
#include "app/GameState.h"
#include "app/StartUp.h"
#include "games/tracing/AbcWriteCapital.h"
#include "screens/LavelScreen.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Scene.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

struct Game {
    engine::Application app;
    Game() {
        engine::PictureCache::shared().setAssetRoot(ILVORA_ASSETS);
        startGame(app);
        app.tick();
    }
    void open(engine::ScenePtr scene) {
        engine::Director::shared().replaceScene(std::move(scene));
        app.tick();
    }
};

void BM_WorldMapBuildTick(benchmark::State& state) {
    Game game;
    for (auto _ : state) {
        state.PauseTiming();
        game.open(LavelScreen::createScene());
        game.app.advanceSeconds(3.9);
        state.ResumeTiming();
        while (!game.app.findNodeByName("worldDisc"))
            game.app.tick();
    }
}
BENCHMARK(BM_WorldMapBuildTick)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_EnterTracingCapitalA(benchmark::State& state) {
    Game game;
    for (auto _ : state) {
        state.PauseTiming();
        game.open(engine::Scene::create()); // leaves tracing, which empties the picture cache
        engine::PictureCache::shared().clear();
        whichCapitalLetter = 1;
        state.ResumeTiming();
        game.open(AbcWriteCapital::createScene());
    }
}
BENCHMARK(BM_EnterTracingCapitalA)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
