// One pixel hit test on a tracing piece, against a bare alpha lookup of the same pixel (the
// touch converted into the piece's space and its alpha read), timed side by side in one run.
// Goal: a hit test takes at most 1 µs and at most 10 × the bare lookup.
#include "kit/HitDetectHelper.h"

#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

constexpr int kBatch = 1000;

void BM_PixelHitAgainstAlphaLookup(benchmark::State& state) {
    engine::PictureCache::shared().setAssetRoot(ILVORA_ASSETS);
    // As in the tracing scene: the piece centred on the squeezed layer, nearly invisible.
    auto layer = engine::Layer::create();
    layer->setScaleX(0.85f);
    auto piece = engine::Sprite::create("character_1_2_1.png");
    piece->setPosition(512, 384);
    piece->setOpacity(2);
    layer->addChild(piece);
    const engine::Image& image = *piece->image();
    if (image.empty()) {
        state.SkipWithError("the tracing piece is missing from the asset kit");
        return;
    }
    // The middle of the painted band, on screen.
    int paintedX = -1, paintedY = -1;
    for (int y = 0; y < image.height && paintedX < 0; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.alpha(x, y) == 255 && image.alpha(x + 4, y) == 255) {
                paintedX = x + 2, paintedY = y + 2;
                break;
            }
    engine::Touch touch;
    touch.location = piece->convertToWorldSpace(
        {paintedX + 0.5f, static_cast<float>(image.height) - paintedY - 0.5f});

    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double, std::nano> hitSpent{0}, lookupSpent{0};
    int hits = 0;
    for (auto _ : state) {
        const auto begin = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            const bool hit = HitDetectHelper::hitTest(*piece, touch, 0, 0);
            benchmark::DoNotOptimize(hit);
            hits += hit;
        }
        const auto middle = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            const engine::Vec2 p = piece->convertToNodeSpace(touch.location);
            const std::uint8_t alpha =
                image.alpha(static_cast<int>(std::floor(p.x)),
                            image.height - 1 - static_cast<int>(std::floor(p.y)));
            benchmark::DoNotOptimize(alpha);
        }
        lookupSpent += Clock::now() - middle;
        hitSpent += middle - begin;
    }
    if (hits != state.iterations() * kBatch)
        state.SkipWithError("the painted pixel did not hit");
    const double tests = double(state.iterations()) * kBatch;
    state.counters["hit_test_ns"] = hitSpent.count() / tests;
    state.counters["alpha_lookup_ns"] = lookupSpent.count() / tests;
    state.counters["ratio"] = hitSpent.count() / lookupSpent.count();
}

} // namespace

BENCHMARK(BM_PixelHitAgainstAlphaLookup)->Unit(benchmark::kMillisecond);
