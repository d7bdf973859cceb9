// Building the screens that decode the most: the world map's build tick (the one 4 s after it
// opens, its pictures decoded while the bar filled) and entering tracing capital A (its
// scene built and entered in one tick), on the built asset kit, headless.
#include "BenchGame.h"

#include "games/tracing/AbcWriteCapital.h"
#include "screens/LavelScreen.h"
#include "state/GameState.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void BM_WorldMapBuildTick(benchmark::State& state) {
    benchgame::Game game;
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

// Counter first_ms: the first entry of the process, when the decoders start up as well.
void BM_EnterTracingCapitalA(benchmark::State& state) {
    benchgame::Game game;
    double first = -1;
    for (auto _ : state) {
        state.PauseTiming();
        game.open(engine::Scene::create()); // leaves tracing, which empties the picture cache
        engine::PictureCache::shared().clear();
        whichCapitalLetter = 1;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        game.open(AbcWriteCapital::createScene());
        if (first < 0)
            first = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["first_ms"] = first * 1000;
}
BENCHMARK(BM_EnterTracingCapitalA)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
