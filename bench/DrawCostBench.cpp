// What each picture of a frame costs on a window's renderer: the frame's draw list (the world
// map standing and riding, tracing capital A) replayed through the engine's renderer in the
// 1280 x 800 window, still, so its large pictures come from their resampled copies; frames
// with and without each draw taken in turns, and the median of what leaving it out saves is
// its cost. Prints one line a draw (its picture, the share of the window its corners span,
// its opacity, its quads, the milliseconds it costs) and counts the whole frame as frame_ms.
// Needs a display (Xvfb gives llvmpipe); without one it is skipped. Run it alone, pinned:
//   taskset -c 4,5 ilvora_bench --benchmark_filter=DrawCost
// On a busy machine a single draw's figure is good to a few tenths of a millisecond. Seen so
// (2 pinned cores, load 9 on 15): the sky, one opaque screen sampled nearest, is the one
// large cost of the world map (4.5-6.6 ms of a 17.8-25 ms frame); the rest go by their share.
#include "BenchScenes.h"
#include "SdlRenderer.h"

#include "engine/RecordingRenderer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using benchgame::rideTheWorld;
using benchgame::standOnTheWorld;
using benchgame::traceCapitalA;

void costs(benchmark::State& state, void (*reach)(benchgame::Game&)) {
    benchgame::Game game;
    reach(game);
    engine::Node& scene = *engine::Director::shared().runningScene();
    const engine::Size design = engine::Director::shared().designSize();
    SDL_Renderer* sdl =
        benchgame::hiddenGlRenderer(benchgame::kWindowWidth, benchgame::kWindowHeight);
    if (!sdl) {
        state.SkipWithError("no display with OpenGL");
        return;
    }
    engine::SdlRenderer renderer(sdl, nullptr, design);
    engine::RecordingRenderer recording;
    recording.setDesignSize(design);
    recording.beginFrame({});
    scene.visit(recording);
    const auto& draws = recording.draws;
    auto frame = [&](std::size_t skip) {
        renderer.beginFrame({0, 0, 0, 255});
        for (std::size_t n = 0; n < draws.size(); ++n)
            if (n != skip)
                renderer.drawTriangles(draws[n].image, draws[n].vertices.data(),
                                       draws[n].vertices.size(), draws[n].indices.data(),
                                       draws[n].indices.size(), draws[n].blend);
        renderer.endFrame();
        const SDL_Rect one{0, 0, 1, 1};
        std::uint32_t pixel = 0;
        SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
        benchmark::DoNotOptimize(pixel);
    };
    for (int n = 0; n < 30; ++n)
        frame(draws.size());
    renderer.finishResampling();
    frame(draws.size());
    using Clock = std::chrono::steady_clock;
    auto once = [&](std::size_t skip) {
        const auto t0 = Clock::now();
        frame(skip);
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    // Frames with and without the draw taken in turns, so that a busy machine weighs on both.
    auto timed = [&](std::size_t skip) {
        std::vector<double> saved;
        for (int n = 0; n < 15; ++n)
            saved.push_back(once(draws.size()) - once(skip));
        std::sort(saved.begin(), saved.end());
        return saved[saved.size() / 2];
    };
    double whole = 0;
    for (auto _ : state) {
        std::vector<double> frames;
        for (int n = 0; n < 31; ++n)
            frames.push_back(once(draws.size()));
        std::sort(frames.begin(), frames.end());
        whole = frames[frames.size() / 2];
        for (std::size_t n = 0; n < draws.size(); ++n) {
            const auto& d = draws[n];
            float l = 1e9f, r = -1e9f, b = 1e9f, t = -1e9f;
            for (const engine::Vertex& v : d.vertices) {
                l = std::min(l, v.position.x), r = std::max(r, v.position.x);
                b = std::min(b, v.position.y), t = std::max(t, v.position.y);
            }
            const float share = std::max(0.f, std::min(r, design.width) - std::max(l, 0.f)) *
                                std::max(0.f, std::min(t, design.height) - std::max(b, 0.f)) /
                                (design.width * design.height);
            std::printf("%3zu %-34s share %.2f alpha %3d quads %3zu  %.2f ms\n", n,
                        d.image ? d.image->name.c_str() : "(fill)", share,
                        d.vertices.empty() ? 0 : d.vertices[0].color.a, d.vertices.size() / 4,
                        timed(n));
        }
    }
    state.counters["frame_ms"] = whole;
    state.counters["draws"] = double(draws.size());
    state.counters["resampled"] = double(renderer.resampledAreas().size());
}

void BM_DrawCostWorldIdle(benchmark::State& state) {
    costs(state, standOnTheWorld);
}
void BM_DrawCostWorldRide(benchmark::State& state) {
    costs(state, rideTheWorld);
}
void BM_DrawCostTracingA(benchmark::State& state) {
    costs(state, traceCapitalA);
}
BENCHMARK(BM_DrawCostWorldIdle)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DrawCostWorldRide)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DrawCostTracingA)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
