// Frames of the game as it builds them — the world map riding, tracing capital A with its
// first stroke written — drawn in the same run three ways on the same kind of renderer:
//   today_ms   the engine with its shortcuts off: every picture whole, blended, filtered
//              linearly, nothing left out (how frames were drawn before the shortcuts);
//   engine_ms  the engine as it draws (on a GPU, large pictures from copies filtered for the
//              pixels they cover, counted by `resampled`);
//   sdl_ms     bare SDL drawing the engine's own list (one SDL_RenderGeometry a draw, one
//              texture a picture), so engine_ms / sdl_ms shows what the engine adds.
// Counters also give vs_today = engine_ms / today_ms and vs_sdl = engine_ms / sdl_ms. The
// OpenGL cases draw the 1280 × 800 window and need a display (Xvfb gives llvmpipe); without
// one they are skipped. The software cases draw 1024 × 768 frames, as headless runs do.
//
// Figures (OpenGL on llvmpipe, 2 threads, pinned to two cores of a machine loaded by other
// builds, so read the ratios; milliseconds engine / sdl / today):
//   world map riding   26.4 / 32.9 / 55.9   vs_sdl 0.80, vs_today 0.47, 27 quads resampled
//   tracing capital A  31.7 / 42.0 / 170.7  vs_sdl 0.75, vs_today 0.19, 178 quads resampled
// Before one-colour pictures became fills and still ones were drawn from resampled copies,
// vs_sdl was 0.93-0.94 on both.
#include "BenchScenes.h"
#include "SdlRenderer.h"

#include "engine/RecordingRenderer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

struct PixelSize {
    int width, height;
};
constexpr PixelSize kWindow{benchgame::kWindowWidth, benchgame::kWindowHeight};
constexpr PixelSize kHeadless{1024, 768};

using benchgame::rideTheWorld;
using benchgame::traceCapitalA;

// The engine's display list drawn by a program of its own on SDL.
class BareSdl {
public:
    BareSdl(SDL_Renderer* renderer, PixelSize pixels, engine::Size design)
        : renderer_(renderer), pixels_(pixels), design_(design) {}
    ~BareSdl() {
        for (auto& [image, texture] : textures_)
            SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer_);
    }

    void draw(const std::vector<engine::RecordingRenderer::Draw>& draws) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const float sx = pixels_.width / design_.width, sy = pixels_.height / design_.height;
        for (const auto& draw : draws) {
            vertices_.clear();
            // The texture has a copied column and row past the picture (see textureFor).
            const float su = draw.image ? draw.image->width / (draw.image->width + 1.0f) : 1;
            const float sv = draw.image ? draw.image->height / (draw.image->height + 1.0f) : 1;
            for (const engine::Vertex& v : draw.vertices)
                vertices_.push_back({{v.position.x * sx, (design_.height - v.position.y) * sy},
                                     {v.color.r, v.color.g, v.color.b, v.color.a},
                                     {v.texCoord.x * su, v.texCoord.y * sv}});
            SDL_RenderGeometry(renderer_, textureFor(draw.image), vertices_.data(),
                               int(vertices_.size()), draw.indices.data(),
                               int(draw.indices.size()));
        }
    }
    SDL_Renderer* sdl() const { return renderer_; }

private:
    SDL_Texture* textureFor(const engine::Image* image) {
        if (!image || image->empty())
            return nullptr;
        auto& texture = textures_[image];
        if (!texture) {
            // SDL's software triangles read a texel past the picture's last row and column.
            const int w = image->width, h = image->height;
            std::vector<std::uint8_t> padded(std::size_t(w + 1) * (h + 1) * 4);
            for (int y = 0; y <= h; ++y)
                for (int x = 0; x <= w; ++x)
                    if (const std::uint8_t* texel =
                            image->texel(std::min(x, w - 1), std::min(y, h - 1)))
                        std::copy_n(texel, 4, &padded[(std::size_t(y) * (w + 1) + x) * 4]);
            texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                        w + 1, h + 1);
            SDL_UpdateTexture(texture, nullptr, padded.data(), (w + 1) * 4);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        }
        return texture;
    }

    SDL_Renderer* renderer_;
    PixelSize pixels_;
    engine::Size design_;
    std::map<const engine::Image*, SDL_Texture*> textures_;
    std::vector<SDL_Vertex> vertices_;
};

// Waits until the renderer has really drawn the frame (a GPU driver queues its work).
void finish(SDL_Renderer* renderer) {
    const SDL_Rect one{0, 0, 1, 1};
    std::uint32_t pixel = 0;
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    benchmark::DoNotOptimize(pixel);
}

// Makes a renderer of the benchmark's kind, or null (with the reason set on `state`).
using MakeRenderer = std::function<SDL_Renderer*(PixelSize pixels, SDL_Surface*& surface)>;

void replay(benchmark::State& state, const MakeRenderer& make, PixelSize pixels,
            void (*reach)(benchgame::Game&)) {
    benchgame::Game game;
    reach(game);
    engine::Node& scene = *engine::Director::shared().runningScene();
    const engine::Size design = engine::Director::shared().designSize();
    SDL_Surface* surfaces[3] = {};
    SDL_Renderer* sdl[3] = {};
    for (int n = 0; n < 3; ++n)
        if (!(sdl[n] = make(pixels, surfaces[n]))) {
            state.SkipWithError("no renderer of this kind");
            return;
        }
    engine::SdlRenderer today(sdl[0], surfaces[0], design), engine(sdl[1], surfaces[1], design);
    today.setShortcuts(false);
    engine::RecordingRenderer recording;
    recording.setDesignSize(design);
    recording.beginFrame({});
    scene.visit(recording);
    BareSdl bare(sdl[2], pixels, design);
    auto drawWith = [&](engine::SdlRenderer& renderer) {
        renderer.beginFrame({0, 0, 0, 255});
        scene.visit(renderer);
        renderer.endFrame();
        finish(renderer.sdlRenderer());
    };
    auto drawBare = [&] {
        bare.draw(recording.draws);
        finish(bare.sdl());
    };
    // The first frames upload the textures, and the engine's make its copies of the large
    // pictures filtered for their pixels (on a GPU); they are not measured.
    drawWith(today);
    drawWith(engine);
    drawWith(engine);
    engine.finishResampling();
    drawBare();
    using Clock = std::chrono::steady_clock;
    double seconds[3] = {};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        drawWith(today);
        const auto t1 = Clock::now();
        drawWith(engine);
        const auto t2 = Clock::now();
        drawBare();
        const auto t3 = Clock::now();
        seconds[0] += std::chrono::duration<double>(t1 - t0).count();
        seconds[1] += std::chrono::duration<double>(t2 - t1).count();
        seconds[2] += std::chrono::duration<double>(t3 - t2).count();
    }
    const double n = double(state.iterations());
    state.counters["today_ms"] = seconds[0] / n * 1000;
    state.counters["engine_ms"] = seconds[1] / n * 1000;
    state.counters["sdl_ms"] = seconds[2] / n * 1000;
    state.counters["vs_today"] = seconds[1] / seconds[0];
    state.counters["vs_sdl"] = seconds[1] / seconds[2];
    state.counters["draws_today"] = today.stats().draws;
    state.counters["draws"] = engine.stats().draws;
    state.counters["resampled"] = double(engine.resampledAreas().size());
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(engine.sdlRenderer(), &info) == 0)
        state.SetLabel(info.name);
}

SDL_Renderer* softwareRenderer(PixelSize pixels, SDL_Surface*& surface) {
    surface =
        SDL_CreateRGBSurfaceWithFormat(0, pixels.width, pixels.height, 32, SDL_PIXELFORMAT_RGBA32);
    return surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
}

SDL_Renderer* openGlRenderer(PixelSize pixels, SDL_Surface*& surface) {
    surface = nullptr;
    return benchgame::hiddenGlRenderer(pixels.width, pixels.height);
}

void BM_ReplayWorldRideSoftware(benchmark::State& state) {
    replay(state, softwareRenderer, kHeadless, rideTheWorld);
}
void BM_ReplayTracingASoftware(benchmark::State& state) {
    replay(state, softwareRenderer, kHeadless, traceCapitalA);
}
void BM_ReplayWorldRideOpenGl(benchmark::State& state) {
    replay(state, openGlRenderer, kWindow, rideTheWorld);
}
void BM_ReplayTracingAOpenGl(benchmark::State& state) {
    replay(state, openGlRenderer, kWindow, traceCapitalA);
}
BENCHMARK(BM_ReplayWorldRideSoftware)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ReplayTracingASoftware)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ReplayWorldRideOpenGl)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ReplayTracingAOpenGl)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
