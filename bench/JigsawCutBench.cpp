// Cutting the six jigsaw pieces of one scene from the asset kit's picture and masks, as the
// scene does while it is built. Goal: all six in 10 ms or less on one core.
#include "games/jigsaw/JIgShowPuzzle.h"

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CutSixJigsawPieces(benchmark::State& state) {
    engine::PictureCache::shared().setAssetRoot(ILVORA_ASSETS);
    auto layer = engine::Layer::create();
    auto picture = engine::Sprite::create("jigsaw_1.png");
    picture->setPosition(612, 467);
    layer->addChild(picture, 1);
    std::vector<std::shared_ptr<engine::Sprite>> masks;
    for (int i = 1; i <= JIgShowPuzzle::kPieces; ++i) {
        auto mask = engine::Sprite::create(engine::format("jigsaw_piece_%d.png", i));
        mask->setPosition(JIgShowPuzzle::target(i));
        layer->addChild(mask);
        masks.push_back(mask);
    }
    if (picture->image()->empty() || masks.front()->image()->empty()) {
        state.SkipWithError("the jigsaw picture or its masks are missing from the asset kit");
        return;
    }
    std::int64_t pixels = 0;
    for (auto _ : state)
        for (const auto& mask : masks) {
            const auto piece = JIgShowPuzzle::maskedSpriteWithSprite(*picture, *mask);
            benchmark::DoNotOptimize(piece->image()->rgba.data());
            pixels += std::int64_t(piece->image()->width) * piece->image()->height;
        }
    state.counters["piece_pixels_per_scene"] =
        benchmark::Counter(double(pixels) / double(state.iterations()));
}

} // namespace

BENCHMARK(BM_CutSixJigsawPieces)->Unit(benchmark::kMillisecond);
