// Throws arbitrary bytes at the skeleton reader, then plays every animation it accepted on
// tracks and builds the triangles of each pose, so a hostile export can crash neither the
// reader nor the posing and drawing that trust what it checked.
#include "engine/AnimationState.h"
#include "engine/Skeleton.h"
#include "engine/SkeletonData.h"
#include "engine/TextureAtlas.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// The regions the seed skeletons draw: stripped, turned, upright and a numbered frame.
const std::shared_ptr<const engine::TextureAtlas>& fixedAtlas() {
    static const std::shared_ptr<const engine::TextureAtlas> atlas =
        engine::parseTextureAtlas("page.png\nsize: 64, 64\n"
                                  "body\n  bounds: 0, 0, 20, 30\n  offsets: 2, 1, 24, 32\n"
                                  "arm\n  bounds: 24, 0, 30, 10\n  rotate: 90\n"
                                  "hat\n  xy: 0, 40\n  size: 16, 8\n"
                                  "hat1\n  xy: 16, 40\n  size: 16, 8\n  index: 1\n",
                                  nullptr);
    return atlas;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    const auto skeletonData = engine::readSkeletonJson(json, fixedAtlas(), 0.5f, nullptr);
    if (!skeletonData)
        return 0;
    engine::Skeleton skeleton(skeletonData);
    for (const engine::SkinData& skin : skeletonData->skins)
        skeleton.setSkin(skin.name);
    skeleton.setRootScale(-1, 1);
    engine::AnimationState state(skeletonData, "fuzz.json");
    engine::SkeletonDrawList list;
    int track = 0;
    for (const engine::Animation& animation : skeletonData->animations) {
        state.setAnimation(track % 2, animation.name, true);
        state.addAnimation(track % 2, animation.name, false, 0);
        ++track;
        for (float step : {0.0f, 0.37f, 1.0f / 60, 2.5f}) {
            state.update(step);
            state.apply(skeleton);
            skeleton.updateWorldTransform();
            skeleton.buildDrawList(list);
        }
    }
    return 0;
}
