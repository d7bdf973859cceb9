/*
 * Checks a skeleton node from loading to the triangles it hands the renderer. The drawing tests
 * build their data in memory around an image they own and compare recorded vertices with positions
 * worked out by hand. The others load exports from disk and look at the node's warnings, its
 * animation entries and the lines captured from the shared event log. That log outlives a test, so
 * the tests that count lines switch capturing on and clear it before the first load, and switch it
 * off after counting.
 */
#include "EngineFixture.h"

#include "engine/EventLog.h"
#include "engine/Log.h"
#include "engine/RecordingRenderer.h"
#include "engine/SkeletonNode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using engine::SkeletonNode;

// ILVORA_TEST_DATA has to expand to a string literal, as it is joined to the folder name by
// literal concatenation; the closing slash lets tests append bare file names.
const std::string kData = ILVORA_TEST_DATA "/skeleton/";

std::filesystem::path emptyFolder(const std::string& name) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / name;
    // Leftovers of an earlier run go first: fs::copy_file throws when its target exists, and a
    // stray atlas could change which one a lookup finds.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// One red mesh triangle on an arm bone turned 90° from the root, cut from a 64 × 64 page.
std::shared_ptr<engine::SkeletonData> armWithMesh(const engine::Image* page) {
    // The parser gets text and no folder to read page.png from, so the picture is attached by hand
    // below.
    auto atlas = engine::parseTextureAtlas("page.png\nsize: 64, 64\n"
                                           "arm\n  xy: 8, 16\n  size: 16, 32\n",
                                           nullptr);
    EXPECT_TRUE(atlas);
    // The empty deleter makes this a borrowed pointer: the image lives on the test's stack and
    // must outlast the draws that use it.
    atlas->pages[0].image = std::shared_ptr<const engine::Image>(page, [](const engine::Image*) {});
    std::string error;
    // With the arm at (10, 0) and turned 90°, an arm point (x, y) goes to (10 − y, x), so the
    // vertex (20, 0) lands at (10, 20). The page is white, and the slot's ff0000ff makes the
    // triangle red.
    auto data = engine::readSkeletonJson(R"({"bones": [{"name": "root"},
            {"name": "arm", "parent": "root", "x": 10, "rotation": 90}],
        "slots": [{"name": "arm", "bone": "arm", "attachment": "arm", "color": "ff0000ff"}],
        "skins": [{"name": "default", "attachments": {"arm": {"arm": {"type": "mesh",
            "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2], "vertices": [0, 0, 20, 0, 0, 10]}}}}],
        "animations": {"wave": {"bones": {"arm": {"rotate": [{}, {"time": 1, "angle": 90}]}}}}})",
                                         std::move(atlas), 1, &error);
    EXPECT_TRUE(data) << error;
    return data;
}

TEST(SkeletonNodeDraw, MeshLandsWhereTheNodeAndBonesPutIt) {
    engine::Image page;
    page.width = page.height = 64;
    page.rgba.assign(64 * 64 * 4, 255);
    auto node = SkeletonNode::createWithData(armWithMesh(&page));
    ASSERT_TRUE(node->isLoaded());
    // Turned 90° clockwise and doubled: a skeleton point (x, y) lands at (500 + 2y, 300 − 2x).
    node->setPosition(500, 300);
    node->setRotation(90);
    node->setScale(2);
    node->setOpacity(128);

    engine::RecordingRenderer renderer;
    node->visit(renderer);
    ASSERT_EQ(renderer.draws.size(), 1u);
    const auto& draw = renderer.draws[0];
    EXPECT_EQ(draw.image, &page);
    EXPECT_EQ(draw.indices, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(draw.vertices.size(), 3u);
    // In skeleton space the arm puts its points at (10, 0), (10, 20) and (0, 0).
    const float positions[3][2] = {{500, 280}, {540, 280}, {500, 300}};
    // The region spans x 8 to 24 and y 16 to 48 on the 64-pixel page; the third vertex has v = 1,
    // hence 48 / 64 = 0.75.
    const float uvs[3][2] = {{8.0f / 64, 16.0f / 64}, {24.0f / 64, 16.0f / 64}, {8.0f / 64, 0.75f}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(draw.vertices[i].position.x, positions[i][0], 1e-3);
        EXPECT_NEAR(draw.vertices[i].position.y, positions[i][1], 1e-3);
        EXPECT_NEAR(draw.vertices[i].texCoord.x, uvs[i][0], 1e-6);
        EXPECT_NEAR(draw.vertices[i].texCoord.y, uvs[i][1], 1e-6);
        // Opacity 128 shows up in alpha alone. Red stays 255, so the vertex colour is not
        // premultiplied.
        EXPECT_EQ(draw.vertices[i].color, (engine::Color4{255, 0, 0, 128}));
    }

    // Halfway through the wave the arm is turned 135°: (0, 10) in the arm lands at
    // (10 − 7.07, −7.07) in skeleton space, and the bounds follow the pose.
    node->setAnimation(0, "wave", false);
    node->update(0.5f);
    // Emptied so that the count below is of this visit alone.
    renderer.draws.clear();
    node->visit(renderer);
    ASSERT_EQ(renderer.draws.size(), 1u);
    EXPECT_NEAR(renderer.draws[0].vertices[2].position.x, 500 - 2 * 7.0711f, 1e-3);
    EXPECT_NEAR(renderer.draws[0].vertices[2].position.y, 300 - 2 * (10 - 7.0711f), 1e-3);
    // The bounds are in skeleton space, without the node's position, turn or scale. The arm's tip
    // (20, 0) at 135° sits at (10 − 14.14, 14.14) and sets both the left and the upper edge.
    const engine::Rect bounds = node->poseBounds();
    EXPECT_NEAR(bounds.minX(), 10 - 14.1421f, 1e-3);
    EXPECT_NEAR(bounds.maxY(), 14.1421f, 1e-3);
}

TEST(SkeletonNodeDraw, MissingPicturesAndHiddenNodesDrawNothing) {
    // A default Image has no pixels; the triangle must then be left out, not drawn without a
    // picture.
    engine::Image empty;
    auto node = SkeletonNode::createWithData(armWithMesh(&empty));
    engine::RecordingRenderer renderer;
    node->visit(renderer);
    EXPECT_TRUE(renderer.draws.empty());

    engine::Image page;
    page.width = page.height = 64;
    page.rgba.assign(64 * 64 * 4, 255);
    node = SkeletonNode::createWithData(armWithMesh(&page));
    // The page now has pixels, so opacity 0 is what must keep the triangle out. The renderer is
    // still empty from the first half.
    node->setOpacity(0);
    node->visit(renderer);
    EXPECT_TRUE(renderer.draws.empty());
}

// The app and layer used below come from the base fixture.
struct SkeletonNodeInScene : enginetest::RunningScene {};

TEST_F(SkeletonNodeInScene, LoadsWithAScaleAndPlaysWhileTheSceneRuns) {
    auto& log = engine::EventLog::shared();
    log.setCapturing(true);
    log.clearCaptured();
    auto node = SkeletonNode::create(kData + "guide-4.2.json", {}, 2);
    ASSERT_TRUE(node->isLoaded());
    EXPECT_EQ(node->fileName(), kData + "guide-4.2.json");
    EXPECT_FLOAT_EQ(node->data()->bones[2].x, 20); // the arm, 10 in the file
    EXPECT_EQ(node->animationNames(),
              (std::vector<std::string>{"hand_right_4", "happy_1", "still_1", "still_2"}));
    EXPECT_FALSE(node->warnings().empty());
    // Data is shared per file and scale. Another scale needs its own copy because the scale is
    // worked into the bone positions, as the 20 above shows.
    EXPECT_EQ(SkeletonNode::create(kData + "guide-4.2.json", {}, 2)->data(), node->data());
    EXPECT_NE(SkeletonNode::create(kData + "guide-4.2.json", {}, 1)->data(), node->data());

    layer->addChild(node);
    node->setAnimation(0, "happy_1", true);
    node->addAnimation(0, "still_1", true);
    // Thirty frames come to 0.5 s, short of the 1.2 s that happy_1 lasts, so still_1 is still
    // waiting as the follower.
    app.advanceFrames(30);
    ASSERT_TRUE(node->current(0));
    EXPECT_NEAR(node->current(0)->trackTimeSeconds, 0.5, 1e-4);
    EXPECT_EQ(node->follower(0)->name, "still_1");

    // Each find adds 0 or 1 per line. The two anim lines cover the animation that was set and the
    // one that is merely queued.
    int assets = 0, anims = 0;
    for (const std::string& line : log.captured()) {
        assets += line.find(R"("ev":"asset","kind":"skeleton")") != std::string::npos;
        anims += line.find(R"("ev":"anim")") != std::string::npos;
    }
    log.setCapturing(false);
    EXPECT_LE(assets, 1); // only the first load of a name is reported
    EXPECT_EQ(anims, 2);
}

TEST(SkeletonNodeLoad, AMissingFileGivesANodeThatDoesNothing) {
    engine::resetLogOnce();
    // A failed load still returns a node rather than null, so a scene can go on calling it;
    // setAnimation then answers null and the one warning names the file.
    auto node = SkeletonNode::create(kData + "nobody.json");
    ASSERT_TRUE(node);
    EXPECT_FALSE(node->isLoaded());
    ASSERT_EQ(node->warnings().size(), 1u);
    EXPECT_NE(node->warnings()[0].find("nobody.json"), std::string::npos) << node->warnings()[0];
    EXPECT_EQ(node->setAnimation(0, "idle", true), nullptr);
    node->update(1);
    engine::RecordingRenderer renderer;
    node->visit(renderer);
    EXPECT_TRUE(renderer.draws.empty());
    EXPECT_TRUE(node->animationNames().empty());
}

TEST(SkeletonNodeLoad, WithoutItsAtlasASkeletonPlaysButDrawsNothing) {
    // A developer drops in an export without its atlas: the guide still takes its cues (anim
    // lines, current entries) and the asset counts as missing.
    namespace fs = std::filesystem;
    const fs::path folder = emptyFolder("skeleton-without-atlas");
    fs::copy_file(kData + "guide-4.2.json", folder / "lonely.json");
    // Exactly one missing line is expected below, so what was already reported once in this
    // process has to be forgotten first.
    engine::resetLogOnce();
    auto& log = engine::EventLog::shared();
    log.setCapturing(true);
    log.clearCaptured();

    auto node = SkeletonNode::create((folder / "lonely.json").string());
    ASSERT_TRUE(node->isLoaded());
    ASSERT_FALSE(node->warnings().empty());
    EXPECT_NE(node->warnings()[0].find("lonely.atlas"), std::string::npos) << node->warnings()[0];
    ASSERT_TRUE(node->setAnimation(0, "still_1", true));
    node->update(0.5f);
    engine::RecordingRenderer renderer;
    node->visit(renderer);
    EXPECT_TRUE(renderer.draws.empty());

    int missing = 0, anims = 0;
    for (const std::string& line : log.captured()) {
        // Both texts must be on the same line but are searched separately, so other fields may
        // stand between them.
        missing += line.find(R"("kind":"skeleton")") != std::string::npos &&
                   line.find(R"("missing":true)") != std::string::npos;
        anims += line.find(R"("ev":"anim")") != std::string::npos;
    }
    log.setCapturing(false);
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(anims, 1);
}

TEST(SkeletonNodeLoad, FindsTheProjectAtlasBesideAnExport) {
    // One project atlas for two exports, a cut-down atlas matching one export exactly, and a
    // broken atlas whose name only looks like a prefix.
    namespace fs = std::filesystem;
    const fs::path folder = emptyFolder("skeleton-atlas-names");
    fs::copy_file(kData + "guide-4.2.atlas", folder / "boy.atlas");
    fs::copy_file(kData + "guide.png", folder / "guide.png");
    // The temporary stream closes at the end of the statement, which puts the text on disk before
    // the loads below.
    std::ofstream(folder / "boy-ess.atlas")
        << "guide.png\nsize: 64, 64\nbody\n  bounds: 0, 0, 20, 30\n";
    // The name boy-pro begins with b as well, yet it is shortened at the dash, to boy, so this
    // file must not be picked.
    std::ofstream(folder / "b.atlas") << "not an atlas: at all\n";
    for (const char* name : {"boy-pro.json", "boy-ess.json"})
        fs::copy_file(kData + "guide-4.2.json", folder / name);

    // Shows which atlas was taken: the full one covers the export, while the cut-down one holds
    // just body and leaves regions to warn about. The match depends on the warning's wording.
    const auto missingRegions = [](const SkeletonNode& node) {
        for (const std::string& warning : node.warnings())
            if (warning.find("not in the atlas") != std::string::npos)
                return true;
        return false;
    };
    const auto pro = SkeletonNode::create((folder / "boy-pro.json").string());
    ASSERT_TRUE(pro->isLoaded());
    EXPECT_FALSE(missingRegions(*pro));
    // An atlas with the export's own name goes before the shared boy.atlas, even though that one
    // holds more regions.
    const auto essential = SkeletonNode::create((folder / "boy-ess.json").string());
    ASSERT_TRUE(essential->isLoaded());
    EXPECT_TRUE(missingRegions(*essential));
    fs::remove_all(folder);
}

} // namespace
