// Public skeleton exports that nobody here wrote (samples/spine/, each .json with its atlas
// beside it unless it has nothing to draw; ILVORA_SKELETON_SAMPLES names another folder): every
// one loads, its setup pose covers the bounds the export records, every animation plays, and
// every pose draws finite triangles cut from inside its pages. What a file uses that we do not
// play is printed as `warning:`.
#include "engine/RecordingRenderer.h"
#include "engine/SkeletonNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> sampleSkeletons() {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code error;
    const char* elsewhere = std::getenv("ILVORA_SKELETON_SAMPLES"); // try another folder of exports
    const fs::path root = elsewhere ? fs::path(elsewhere) : fs::path(ILVORA_SAMPLES) / "spine";
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error))
        if (it->path().extension() == ".json")
            files.push_back(it->path().string());
    std::sort(files.begin(), files.end());
    return files;
}

void expectSoundTriangles(const engine::RecordingRenderer& renderer, const std::string& where) {
    for (const auto& draw : renderer.draws) {
        for (const engine::Vertex& v : draw.vertices) {
            ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y)) << where;
            ASSERT_TRUE(v.texCoord.x >= -1e-4f && v.texCoord.x <= 1 + 1e-4f) << where;
            ASSERT_TRUE(v.texCoord.y >= -1e-4f && v.texCoord.y <= 1 + 1e-4f) << where;
        }
        for (int index : draw.indices)
            ASSERT_TRUE(index >= 0 && static_cast<std::size_t>(index) < draw.vertices.size())
                << where;
    }
}

// Spine writes the setup pose's bounds into the export: our setup pose must cover the same box.
// Older exports record only the size; art under a clipping attachment shows whole here, so
// those bounds cannot match.
void expectExportedBounds(const engine::SkeletonNode& node,
                          const engine::RecordingRenderer& renderer) {
    const engine::SkeletonData& data = *node.data();
    const bool clipped =
        std::any_of(node.warnings().begin(), node.warnings().end(),
                    [](const std::string& w) { return w.find("clipping") != std::string::npos; });
    if (data.width <= 0 || data.height <= 0 || clipped)
        return;
    float left = INFINITY, bottom = INFINITY, right = -INFINITY, top = -INFINITY;
    for (const auto& draw : renderer.draws)
        for (const engine::Vertex& v : draw.vertices) {
            left = std::min(left, v.position.x);
            right = std::max(right, v.position.x);
            bottom = std::min(bottom, v.position.y);
            top = std::max(top, v.position.y);
        }
    const float slack = std::max(0.5f, 0.001f * std::max(data.width, data.height));
    EXPECT_NEAR(right - left, data.width, slack);
    EXPECT_NEAR(top - bottom, data.height, slack);
    const bool recordsOrigin = data.version.compare(0, 3, "3.8") == 0 || data.version[0] >= '4';
    if (recordsOrigin) {
        EXPECT_NEAR(left, data.x, slack);
        EXPECT_NEAR(bottom, data.y, slack);
    }
}

TEST(SkeletonSamples, PublicExportsLoadPlayAndDraw) {
    const std::vector<std::string> files = sampleSkeletons();
    if (files.empty())
        GTEST_SKIP() << "no skeleton exports under " << ILVORA_SAMPLES << "/spine";
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const auto node = engine::SkeletonNode::create(file);
        ASSERT_TRUE(node->isLoaded()) << node->warnings().front();
        std::cout << file << " (" << node->data()->version << ")\n";
        for (const std::string& warning : node->warnings())
            std::cout << "  warning: " << warning << "\n";

        engine::RecordingRenderer renderer;
        node->visit(renderer);
        if (!node->data()->attachments.empty()) {
            EXPECT_FALSE(renderer.draws.empty()) << "the setup pose draws nothing";
        }
        expectExportedBounds(*node, renderer);
        expectSoundTriangles(renderer, "setup pose");
        for (const std::string& animation : node->animationNames()) {
            node->setAnimation(0, animation, true);
            for (int frame = 0; frame < 90; frame += 9) {
                node->update(9.0f / 60);
                renderer.draws.clear();
                node->visit(renderer);
                expectSoundTriangles(renderer, animation + " frame " + std::to_string(frame));
            }
        }
    }
}

} // namespace
