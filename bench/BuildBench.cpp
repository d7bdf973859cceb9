// Building the screens that decode the most: the world map's build tick (the one 4 s after it
// opens, its pictures decoded while the bar filled) and entering tracing capital A (its
// scene built and entered in one tick, alone and from its picker), on the built asset kit,
// headless.
//
// Figures (a machine loaded by other builds, two cores): BM_EnterTracingCapitalA 195 ms
// (its first entry 207 ms), BM_EnterTracingCapitalAFromPicker 1.7 ms, the letter's
// pictures having been decoded while the picker waited.
// BM_EnterGameSceneryAhead 7.6-10.8 ms (jigsaw 21.5 ms: it cuts its pieces) against
// BM_EnterGameCold 62-94 ms (one core, a shared machine).
#include "BenchGame.h"

#include "games/tracing/AbcWriteCapital.h"
#include "kit/GameTable.h"
#include "kit/Routes.h"
#include "screens/LavelScreen.h"
#include "state/GameState.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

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

// Entering it as a child does, from the capital picker: A tapped, and the ticks timed from
// just before the opening is due until tracing runs (the scene change's build frame). The
// picker has its pictures decoded during the 1 s it waits: that second passes in real time
// here too (the game's clock alone would leave the workers no time).
void BM_EnterTracingCapitalAFromPicker(benchmark::State& state) {
    benchgame::Game game;
    const engine::Vec2 letterA{190.63f, 597.29f};
    for (auto _ : state) {
        state.PauseTiming();
        game.open(engine::Scene::create());
        engine::PictureCache::shared().clear();
        game.open(createStationScene(Game::AbcWriteCapital));
        game.app.advanceSeconds(1);
        game.app.injectTouch(engine::TouchPhase::Began, letterA);
        game.app.tick();
        game.app.injectTouch(engine::TouchPhase::Ended, letterA);
        game.app.advanceSeconds(0.9);
        std::this_thread::sleep_for(std::chrono::milliseconds(900));
        state.ResumeTiming();
        while (engine::Director::shared().runningScene()->rootLayerClassName() != "AbcWriteCapital")
            game.app.tick();
    }
}
BENCHMARK(BM_EnterTracingCapitalAFromPicker)->Unit(benchmark::kMillisecond)->Iterations(10);

// Building a game that its station opens (argument: its number, WhichGameMiniGame), as the
// frame after the world map's 0.7 s wait builds it: with its scenery decoded meanwhile (the
// wait passes in real time here too), and cold, every picture decoded by the build.
void enterGame(benchmark::State& state, bool sceneryAhead) {
    benchgame::Game game;
    const GameRow& row = *gameRowNumbered(static_cast<int>(state.range(0)));
    state.SetLabel(row.className);
    for (auto _ : state) {
        state.PauseTiming();
        game.open(engine::Scene::create());
        engine::PictureCache::shared().clear();
        if (sceneryAhead) {
            engine::PictureCache::shared().preload(row.scenery);
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
        }
        state.ResumeTiming();
        game.open(createGameScene(row.game));
    }
}
void BM_EnterGameSceneryAhead(benchmark::State& state) {
    enterGame(state, true);
}
void BM_EnterGameCold(benchmark::State& state) {
    enterGame(state, false);
}
BENCHMARK(BM_EnterGameSceneryAhead)
    ->DenseRange(3, 10)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_EnterGameCold)->DenseRange(3, 10)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
