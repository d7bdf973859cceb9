// One frame of a guide-sized skeleton: 30 bones, a picture on each bone and two weighted
// meshes, every bone keyed with eased rotation; the tracks advance, the pose is applied and
// the triangles are submitted to a renderer that only counts them.
#include "engine/SkeletonNode.h"
#include "engine/TextureAtlas.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Builds a skeleton document as text, loads it into a node and times one frame of it. Each frame
// advances the node by a sixtieth of a second and then visits it with a renderer that draws
// nothing, so no pixel work enters the time. The JSON and the atlas text are tied by names and
// sizes, and a change to one usually needs the same change in the other.
constexpr int kBones = 30;

// Stands in for a screen by tallying what the node submits. Targets and frame reads give back
// null, so it suits only scenes that need no picture returned.
class CountingRenderer final : public engine::Renderer {
public:
    void setDesignSize(engine::Size) override {}
    engine::Size designSize() const override { return {1024, 768}; }
    void beginFrame(engine::Color4) override { triangles = 0; }
    void drawTriangles(const engine::Image*, const engine::Vertex* vertices, std::size_t,
                       const int*, std::size_t indexCount, engine::BlendFunc) override {
        // Marks the vertex pointer as used, so the compiler can't drop it as unread.
        benchmark::DoNotOptimize(vertices);
        triangles += indexCount / 3;
        ++draws;
    }
    void fillScreen(engine::Color4) override {}
    void endFrame() override {}
    void beginTarget(int, int, engine::Rect) override {}
    std::shared_ptr<engine::Image> endTarget() override { return nullptr; }
    std::shared_ptr<engine::Image> readFrame() override { return nullptr; }
    engine::RenderStats stats() const override { return {}; }

    // Cleared by beginFrame, so it holds the latest frame only, while draws keeps growing over the
    // whole run.
    std::size_t triangles = 0;
    std::size_t draws = 0;
};

// %g drops trailing zeros and keeps six significant digits, so 0.25 stays 0.25 and a third becomes
// 0.333333.
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A 4.x export: bones in a binary tree, each slot showing a region; two 12-vertex meshes
// weighted over three bones each; rotate keys with bezier handles on every bone.
std::string thirtyBoneJson() {
    std::string bones = R"({"name": "b0"})", slots, attachments, timelines;
    // Starts at 1 because the root b0 has no parent, region or keys. Parent (i - 1) / 2 always
    // comes earlier in the list: bone 5 hangs on b2.
    for (int i = 1; i < kBones; ++i) {
        const std::string name = "b" + std::to_string(i);
        bones += R"(, {"name": ")" + name + R"(", "parent": "b)" + std::to_string((i - 1) / 2) +
                 R"(", "x": 20, "y": )" + number(static_cast<float>(i % 3) * 4) +
                 R"(, "rotation": )" + number(static_cast<float>(i * 12)) + "}";
        slots += std::string(slots.empty() ? "" : ", ") + R"({"name": "s)" + std::to_string(i) +
                 R"(", "bone": ")" + name + R"(", "attachment": "r"})";
        attachments += std::string(attachments.empty() ? "" : ", ") + R"("s)" + std::to_string(i) +
                       R"(": {"r": {"width": 24, "height": 16}})";
        // Runs from 10 to 40 degrees: bone 6 turns 40, bone 7 turns 10.
        const float turn = static_cast<float>(10 + i % 7 * 5);
        // Curve handles are absolute time and value pairs. The turn eases from 0 up to its peak at
        // 1 s and back to 0 at 2 s, so the loop joins without a jump.
        timelines += std::string(timelines.empty() ? "" : ", ") + R"(")" + name +
                     R"(": {"rotate": [{"curve": [0.25, 0, 0.75, )" + number(turn) +
                     R"(]}, {"time": 1, "value": )" + number(turn) + R"(, "curve": [1.25, )" +
                     number(turn) + R"(, 1.75, 0]}, {"time": 2}])";
        if (i % 5 == 0)
            timelines += R"(, "translate": [{}, {"time": 1, "x": 3, "y": -2}, {"time": 2}])";
        timelines += "}";
    }
    std::string meshes;
    for (int m = 0; m < 2; ++m) {
        std::string uvs, vertices, triangles;
        for (int v = 0; v < 12; ++v) {
            const int row = v / 4, column = v % 4;
            uvs += std::string(v ? ", " : "") + number(column / 3.0f) + ", " + number(row / 2.0f);
            // A weighted vertex is a bone count, then index, x, y and weight for each bone. Mesh 0
            // uses bones 3 to 5 and mesh 1 uses 13 to 15, so kBones must stay above 15. The
            // weights 0.5, 0.25 and 0.25 add up to 1.
            vertices += std::string(v ? ", " : "") + "3";
            for (int k = 0; k < 3; ++k)
                vertices += ", " + std::to_string(3 + m * 10 + k) + ", " +
                            number(static_cast<float>(column * 8)) + ", " +
                            number(static_cast<float>(row * 8)) + ", " +
                            number(k == 0 ? 0.5f : 0.25f);
        }
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column) {
                // Corner of a cell in the grid of four columns and three rows. Cell 0 gives 0, 1,
                // 5 and 5, 4, 0; the last has a = 6 and reaches vertex 11.
                const int a = row * 4 + column;
                triangles += std::string(triangles.empty() ? "" : ", ") + std::to_string(a) + ", " +
                             std::to_string(a + 1) + ", " + std::to_string(a + 5) + ", " +
                             std::to_string(a + 5) + ", " + std::to_string(a + 4) + ", " +
                             std::to_string(a);
            }
        slots +=
            R"(, {"name": "mesh)" + std::to_string(m) + R"(", "bone": "b0", "attachment": "m"})";
        meshes += R"(, "mesh)" + std::to_string(m) + R"(": {"m": {"type": "mesh", "uvs": [)" + uvs +
                  R"(], "triangles": [)" + triangles + R"(], "vertices": [)" + vertices + "]}}";
    }
    return R"({"skeleton": {"spine": "4.1.23"}, "bones": [)" + bones + R"(], "slots": [)" + slots +
           R"(], "skins": [{"name": "default", "attachments": {)" + attachments + meshes +
           R"(}}], "animations": {"dance": {"bones": {)" + timelines + "}}}}";
}

std::shared_ptr<engine::SkeletonNode> thirtyBoneNode(const std::shared_ptr<engine::Image>& page) {
    auto atlas = engine::parseTextureAtlas(
        "page.png\nsize: 256, 256\nr\n  xy: 0, 0\n  size: 24, 16\nm\n  xy: 32, 0\n  size: 64, 48\n",
        nullptr);
    // Set by hand before the atlas is moved into the skeleton data, after which this pointer is
    // empty.
    atlas->pages[0].image = page;
    auto data = engine::readSkeletonJson(thirtyBoneJson(), std::move(atlas), 1, nullptr);
    auto node = engine::SkeletonNode::createWithData(std::move(data));
    node->setPosition(512, 200);
    node->setScale(0.8f);
    node->setAnimation(0, "dance", true);
    return node;
}

void BM_SkeletonPoseAndDraw30Bones(benchmark::State& state) {
    auto page = std::make_shared<engine::Image>();
    page->width = page->height = 256;
    page->rgba.assign(256 * 256 * 4, 255);
    auto node = thirtyBoneNode(page);
    if (!node->isLoaded() || node->data()->bones.size() != kBones) {
        state.SkipWithError("the 30-bone skeleton did not load");
        return;
    }
    CountingRenderer renderer;
    for (auto _ : state) {
        renderer.beginFrame({});
        node->update(1.0f / 60.0f);
        node->visit(renderer);
    }
    state.counters["triangles"] = static_cast<double>(renderer.triangles);
    // Averaged over the iterations because the count is never reset.
    state.counters["draws"] =
        static_cast<double>(renderer.draws) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SkeletonPoseAndDraw30Bones);

} // namespace
