/*
 * Checks the skeleton code below the node: reading JSON and atlas text, posing bones, applying
 * animations and building the draw list. Most tests write a tiny skeleton as inline JSON whose
 * result can be worked out by hand; the guide files on disk exist in a 3.8 and a 4.2 layout and
 * must behave alike. A pose is made in a fixed order: setup pose, animation, world transforms,
 * draw list, each step using what the one before it left. Loaded data is shared, while a Skeleton
 * holds the changing pose. Broken structure must give null and an error text, whereas a bad part
 * inside a sound file costs a warning and is not drawn.
 */
#include "engine/Skeleton.h"
#include "engine/SkeletonData.h"
#include "engine/TextureAtlas.h"

#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using engine::Skeleton;
using engine::SkeletonData;
using engine::SkeletonDrawList;

const std::string kData = ILVORA_TEST_DATA "/skeleton/";

// Reads at scale 1. A failure is recorded but does not stop the test, and null comes back, so
// callers need their own ASSERT_TRUE before using the data.
std::shared_ptr<SkeletonData>
readOrFail(const std::string& json, std::shared_ptr<const engine::TextureAtlas> atlas = nullptr) {
    std::string error;
    auto data = engine::readSkeletonJson(json, std::move(atlas), 1.0f, &error);
    EXPECT_TRUE(data) << error;
    return data;
}

// Starts from the setup pose because an animation leaves alone what it has no key for, and an
// earlier pose would otherwise shine through. World transforms come last, as they are computed
// from the local values just animated. The ASSERT leaves this helper, not the calling test.
void poseAt(Skeleton& skeleton, const std::string& animation, float timeSeconds) {
    skeleton.setToSetupPose();
    const engine::Animation* a = skeleton.data().findAnimation(animation);
    ASSERT_TRUE(a) << animation;
    a->apply(skeleton, timeSeconds);
    skeleton.updateWorldTransform();
}

TEST(SkeletonPose, InheritModesMatchTheWorkedExample) {
    // A root turned 90° and stretched 2× along x, with one child per inheritance mode.
    const auto data = readOrFail(R"({"bones": [
        {"name": "root", "x": 100, "y": 50, "rotation": 90, "scaleX": 2},
        {"name": "normal", "parent": "root", "x": 10, "y": 5, "rotation": 45},
        {"name": "onlyTranslation", "parent": "root", "x": 10, "y": 5, "rotation": 45, "transform": "onlyTranslation"},
        {"name": "noRotationOrReflection", "parent": "root", "x": 10, "y": 5, "rotation": 45, "transform": "noRotationOrReflection"},
        {"name": "noScale", "parent": "root", "x": 10, "y": 5, "rotation": 45, "inherit": "noScale"},
        {"name": "noScaleOrReflection", "parent": "root", "x": 10, "y": 5, "rotation": 45, "inherit": "noScaleOrReflection"}]})");
    ASSERT_TRUE(data);
    // The constructor leaves the skeleton in its setup pose with world transforms computed, which
    // is why they can be read below without an update.
    Skeleton skeleton(data);
    struct Expected {
        const char* bone;
        float a, b, c, d;
    };
    // The x axis of a bone is (a, c) and its y axis (b, d). The root's 90° and 2× give (0, 2) and
    // (−1, 0). For noScale the child's x axis (−0.7071, 1.4142) is brought back to length 1,
    // giving (−0.4472, 0.8944). The last two rows agree because this root is not mirrored. The
    // JSON names the mode as "transform" in some bones and "inherit" in others, and both spellings
    // must be read.
    const Expected cases[] = {
        {"root", 0, -1, 2, 0},
        {"normal", -0.7071f, -0.7071f, 1.4142f, -1.4142f},
        {"onlyTranslation", 0.7071f, -0.7071f, 0.7071f, 0.7071f},
        {"noRotationOrReflection", 0.7071f, -0.7071f, 1.4142f, 1.4142f},
        {"noScale", -0.4472f, -0.8944f, 0.8944f, -0.4472f},
        {"noScaleOrReflection", -0.4472f, -0.8944f, 0.8944f, -0.4472f},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.bone);
        const engine::BonePose& bone =
            skeleton.bones()[static_cast<size_t>(data->findBone(e.bone))];
        EXPECT_NEAR(bone.a, e.a, 1e-4);
        EXPECT_NEAR(bone.b, e.b, 1e-4);
        EXPECT_NEAR(bone.c, e.c, 1e-4);
        EXPECT_NEAR(bone.d, e.d, 1e-4);
        // The mode changes a child's axes, not its place: (10, 5) under the root gives 100 − 5 =
        // 95 and 50 + 2 · 10 = 70 for all five children.
        if (std::string(e.bone) != "root") {
            EXPECT_NEAR(bone.worldX, 95, 1e-4);
            EXPECT_NEAR(bone.worldY, 70, 1e-4);
        }
    }
    // Bone 1 is "normal", so x = 95 − 0.7071 · 3 − 0.7071 · 4 and y = 70 + 1.4142 · 3 − 1.4142 ·
    // 4.
    const engine::Vec2 p = skeleton.bones()[1].toWorld({3, 4});
    EXPECT_NEAR(p.x, 90.0503f, 1e-3);
    EXPECT_NEAR(p.y, 68.5858f, 1e-3);
}

TEST(SkeletonPose, RootScaleMirrorsTheWholeSkeleton) {
    const auto data = readOrFail(R"({"bones": [{"name": "root", "x": 10},
        {"name": "child", "parent": "root", "x": 5, "y": 2}]})");
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    // The root scale also mirrors the root's own position, so the child goes from 10 + 5 = 15 to
    // −15. It takes effect with the next world update.
    skeleton.setRootScale(-1, 1);
    skeleton.updateWorldTransform();
    EXPECT_FLOAT_EQ(skeleton.bones()[1].worldX, -15);
    EXPECT_FLOAT_EQ(skeleton.bones()[1].worldY, 2);
}

// An arm of two 10-long bones on a root turned 30°, with a hand at its tip, and a goal bone.
std::shared_ptr<SkeletonData> armReachingFor(float goalX, float goalY, const std::string& ik,
                                             const std::string& animations = "{}") {
    // The bones keep this order in the tests: 0 root, 1 upper, 2 lower, 3 hand, 4 goal. The goal
    // is given in the root's turned space, with the shoulder at (5, 0). Both ik and animations are
    // pasted in as raw JSON, so they must be valid where they land.
    return readOrFail(R"({"bones": [{"name": "root", "rotation": 30},
        {"name": "upper", "parent": "root", "x": 5, "length": 10},
        {"name": "lower", "parent": "upper", "x": 10, "length": 10},
        {"name": "hand", "parent": "lower", "x": 10},
        {"name": "goal", "parent": "root", "x": )" +
                      std::to_string(goalX) + R"(, "y": )" + std::to_string(goalY) +
                      R"(}], "ik": [)" + ik + R"(], "animations": )" + animations + "}");
}

// Measures between the bones' origins in world space.
float distance(const engine::BonePose& a, const engine::BonePose& b) {
    return std::hypot(a.worldX - b.worldX, a.worldY - b.worldY);
}

// Which way the lower bone turns from the upper one on screen: > 0 counter-clockwise.
float bendOf(const Skeleton& skeleton) {
    // Cross product of the two x axes, which is zero when the arm is straight. Mirroring the
    // skeleton flips its sign.
    const engine::BonePose &upper = skeleton.bones()[1], &lower = skeleton.bones()[2];
    return upper.a * lower.c - upper.c * lower.a;
}

TEST(SkeletonPose, IkBendsTheArmSoTheHandReachesTheGoal) {
    struct Case {
        const char* name;
        float goalX, goalY;
        const char* options;
        float mirror;
        float bend; // expected sign of bendOf
        bool reaches;
    };
    // From the shoulder, (17, 6) is (12, 6) away, about 13.4 and within the arm's 20, while (40,
    // 10) is about 36.4 away. The mirrored row has the same options as the first, yet bends the
    // other way on screen. Where reaches is false the bend column is not used: the arm must be
    // straight.
    const Case cases[] = {
        {"bends counter-clockwise", 17, 6, "", 1, 1, true},
        {"bends clockwise", 17, 6, R"(, "bendPositive": false)", 1, -1, true},
        {"mirrored skeleton", 17, 6, "", -1, -1, true},
        {"out of reach: straight at the goal", 40, 10, "", 1, 0, false},
        {"mix 0 keeps the animated pose", 17, 6, R"(, "mix": 0)", 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = armReachingFor(
            c.goalX, c.goalY,
            std::string(R"({"name": "arm", "bones": ["upper", "lower"], "target": "goal")") +
                c.options + "}");
        ASSERT_TRUE(data);
        ASSERT_EQ(data->ikConstraints.size(), 1u);
        Skeleton skeleton(data);
        // Set after construction, so the world transforms and the IK have to be worked out again
        // by the update below.
        skeleton.setRootScale(c.mirror, 1);
        skeleton.updateWorldTransform();
        const engine::BonePose &hand = skeleton.bones()[3], &goal = skeleton.bones()[4],
                               &upper = skeleton.bones()[1];
        if (c.reaches) {
            EXPECT_NEAR(hand.worldX, goal.worldX, 1e-3);
            EXPECT_NEAR(hand.worldY, goal.worldY, 1e-3);
            // Multiplying by the expected sign lets one check serve both directions; 0.1 rules out
            // an arm that is merely almost straight.
            EXPECT_GT(bendOf(skeleton) * c.bend, 0.1f);
        } else {
            EXPECT_NEAR(bendOf(skeleton), 0, 1e-4);
        }
        // The extra checks are chosen by how the case's name begins, so a renamed case must keep
        // that beginning.
        if (std::string(c.name).find("out of reach") == 0) {
            // Fully stretched along the line from the shoulder to the goal.
            const float dx = goal.worldX - upper.worldX, dy = goal.worldY - upper.worldY;
            // A zero cross product means the upper bone's x axis lies along the line to the goal;
            // the length check after it shows the lower bone lies on that line too, 10 + 10 = 20.
            EXPECT_NEAR(upper.a * dy - upper.c * dx, 0, 1e-3);
            EXPECT_NEAR(distance(hand, upper), 20, 1e-3);
        }
        if (std::string(c.name).find("mix 0") == 0) {
            // Unbent, the hand is 5 + 10 + 10 = 25 along the root's x axis, which is turned 30°.
            EXPECT_NEAR(hand.worldX, 25 * std::cos(30 * 3.14159265f / 180), 1e-3);
        }
    }
}

TEST(SkeletonPose, OneBoneIkPointsAndStretches) {
    const auto data = armReachingFor(
        5, 15, R"({"name": "point", "bones": ["upper"], "target": "goal", "stretch": true})");
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    // The goal is 15 straight up from the shoulder (in the root's turned space): the upper bone
    // turns to 90° and stretches 1.5×, carrying the lower bone with it.
    EXPECT_FLOAT_EQ(skeleton.bones()[1].rotation, 0); // its own value stays as animated
    // The lower bone starts 10 along the upper one. Stretched by 15 / 10 = 1.5, that becomes 15,
    // which puts the lower bone's origin exactly on the goal.
    const engine::BonePose &lower = skeleton.bones()[2], &goal = skeleton.bones()[4];
    EXPECT_NEAR(lower.worldX, goal.worldX, 1e-3);
    EXPECT_NEAR(lower.worldY, goal.worldY, 1e-3);
}

TEST(SkeletonAnimation, IkKeysEaseTheMixAndSwitchTheBend) {
    // The first key has mix 0 and the default bend; the second leaves mix out, which means 1, and
    // turns the bend round. The mix is blended between keys, but the bend has no middle value and
    // holds until the next key.
    const auto data = armReachingFor(
        17, 6, R"({"name": "arm", "bones": ["upper", "lower"], "target": "goal"})",
        R"({"reach": {"ik": {"arm": [{"mix": 0}, {"time": 1, "bendPositive": false}]}}})");
    ASSERT_TRUE(data);
    // The duration is the time of the last key, here of an ik timeline alone.
    EXPECT_FLOAT_EQ(data->findAnimation("reach")->durationSeconds, 1);
    Skeleton skeleton(data);
    poseAt(skeleton, "reach", 0);
    EXPECT_NEAR(bendOf(skeleton), 0, 1e-4);
    poseAt(skeleton, "reach", 0.5f);
    EXPECT_GT(bendOf(skeleton), 0.1f); // half way, still bending the setup way
    // At mix 0.5 the hand is on its way, so it must still be clearly off the goal.
    EXPECT_GT(distance(skeleton.bones()[3], skeleton.bones()[4]), 0.5f);
    poseAt(skeleton, "reach", 1);
    EXPECT_LT(bendOf(skeleton), -0.1f);
    EXPECT_NEAR(skeleton.bones()[3].worldX, skeleton.bones()[4].worldX, 1e-3);
}

TEST(SkeletonDraw, RegionQuadAndUvsMatchTheWorkedExample) {
    // The same packed region stored upright and turned on a 256 × 128 page.
    const auto atlas = engine::parseTextureAtlas(
        "page.png\nsize: 256, 128\n"
        "upright\n  xy: 10, 20\n  size: 30, 40\n  orig: 32, 44\n  offset: 1, 3\n"
        "turned\n  rotate: true\n  xy: 10, 20\n  size: 30, 40\n  orig: 32, 44\n  offset: 1, 3\n",
        nullptr);
    ASSERT_TRUE(atlas);
    const auto data = readOrFail(R"({"bones": [{"name": "root"}],
        "slots": [{"name": "a", "bone": "root", "attachment": "upright"},
                  {"name": "b", "bone": "root", "attachment": "turned"}],
        "skins": [{"name": "default", "attachments": {
            "a": {"upright": {"x": 5, "y": 6, "rotation": 30, "width": 64, "height": 88}},
            "b": {"turned": {"x": 5, "y": 6, "rotation": 30, "width": 64, "height": 88}}}}]})",
                                 atlas);
    ASSERT_TRUE(data);
    SkeletonDrawList list;
    // Drawing right after construction shows the setup pose, with no animation or update in
    // between.
    Skeleton(data).buildDrawList(list);
    ASSERT_EQ(list.vertices.size(), 8u);
    // Both quads use the same page and blend, so they join into one batch of 2 · 6 = 12 indices.
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].indexCount, 12u);
    // The order is bottom left, top left, top right, bottom right. Shown at 64 × 88 the original
    // 32 × 44 doubles, so the trimmed art runs from (−30, −38) to (30, 42). Turning (−30, −38) by
    // 30° and adding (5, 6) gives (−1.98, −41.91).
    const float corners[4][2] = {
        {-1.9808f, -41.9090f}, {-41.9808f, 27.3731f}, {9.9808f, 57.3731f}, {49.9808f, -11.9090f}};
    // Page y grows downwards, so the bottom left corner is at pixel (10, 60): 10 / 256 and 60 /
    // 128.
    const float upright[4][2] = {
        {0.039062f, 0.46875f}, {0.039062f, 0.15625f}, {0.15625f, 0.15625f}, {0.15625f, 0.46875f}};
    // The turned region fills 40 × 30 pixels on the page, x 10 to 50 and y 20 to 50. Its bottom
    // left corner is at (50, 50), so going up the picture means going left on the page.
    const float turned[4][2] = {{0.195312f, 0.390625f},
                                {0.039062f, 0.390625f},
                                {0.039062f, 0.15625f},
                                {0.195312f, 0.15625f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        for (int quad = 0; quad < 2; ++quad) {
            const engine::Vertex& v = list.vertices[static_cast<size_t>(quad * 4 + i)];
            EXPECT_NEAR(v.position.x, corners[i][0], 1e-3);
            EXPECT_NEAR(v.position.y, corners[i][1], 1e-3);
            // Being turned on the page changes the UVs alone; both quads must have the same
            // corners.
            const float(*uv)[2] = quad == 0 ? upright : turned;
            EXPECT_NEAR(v.texCoord.x, uv[i][0], 1e-5);
            EXPECT_NEAR(v.texCoord.y, uv[i][1], 1e-5);
        }
    }
}

TEST(SkeletonDraw, MeshUvsOnATurnedRegionHonourOffsets) {
    const auto atlas = engine::parseTextureAtlas(
        "page.png\nsize: 256, 128\nturned\n  rotate: true\n  xy: 10, 20\n  size: 30, 40\n"
        "  orig: 32, 44\n  offset: 1, 3\n",
        nullptr);
    ASSERT_TRUE(atlas);
    const auto data = readOrFail(R"({"bones": [{"name": "root"}],
        "slots": [{"name": "s", "bone": "root", "attachment": "m"}],
        "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", "path": "turned",
            "uvs": [0, 0, 1, 1, 0, 1], "triangles": [0, 1, 2], "vertices": [0, 0, 1, 1, 0, 1]}}}}]})",
                                 atlas);
    ASSERT_TRUE(data);
    SkeletonDrawList list;
    Skeleton(data).buildDrawList(list);
    ASSERT_EQ(list.vertices.size(), 3u);
    // Mesh UVs span the untrimmed 32 × 44 picture, not the packed part. Turned, its height runs
    // along page x: the margin above the art is 44 − 40 − 3 = 1, so v goes from 10 − 1 = 9 to 9 +
    // 44 = 53. Its width runs up page y, from 50 + 1 = 51 to 51 − 32 = 19.
    EXPECT_NEAR(list.vertices[0].texCoord.x, 9.0f / 256, 1e-6);
    EXPECT_NEAR(list.vertices[0].texCoord.y, 51.0f / 128, 1e-6);
    EXPECT_NEAR(list.vertices[1].texCoord.x, 53.0f / 256, 1e-6);
    EXPECT_NEAR(list.vertices[1].texCoord.y, 19.0f / 128, 1e-6);
}

// Loads one layout of the guide with its atlas. A constructor cannot use ASSERT, so a failure is
// recorded and data stays null; tests check it before going on.
struct LoadedGuide {
    std::shared_ptr<SkeletonData> data;
    explicit LoadedGuide(const std::string& layout) {
        std::string error;
        data = engine::loadSkeletonData(kData + "guide-" + layout + ".json",
                                        kData + "guide-" + layout + ".atlas", 1.0f, &error);
        EXPECT_TRUE(data) << error;
    }
};

TEST(SkeletonDraw, WeightedMeshFollowsItsBones) {
    LoadedGuide guide("3.8");
    ASSERT_TRUE(guide.data);
    Skeleton skeleton(guide.data);
    SkeletonDrawList list;
    skeleton.buildDrawList(list);
    // Body quad, then the arm mesh; the hat lives in another skin and is not drawn.
    ASSERT_EQ(list.batches.size(), 1u);
    // Four corners of the body quad come first, then the four mesh vertices, which is why the
    // checks below start at index 4.
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_EQ(list.indices.size(), 12u);
    // The arm bone sits at (10, 25) turned 90° (x axis 2 long, y axis 0.5); the hand keeps the
    // arm's area but not its turn; the third vertex is half arm, half hand.
    const float expected[4][2] = {{12.5f, 25}, {12.5f, 85}, {8.75f, 90}, {7.5f, 25}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(list.vertices[static_cast<size_t>(4 + i)].position.x, expected[i][0], 1e-4);
        EXPECT_NEAR(list.vertices[static_cast<size_t>(4 + i)].position.y, expected[i][1], 1e-4);
        EXPECT_EQ(list.vertices[static_cast<size_t>(4 + i)].color.a, 204);
    }
    EXPECT_EQ(list.indices[6], 4); // mesh indices count from the batch's first vertex
}

TEST(SkeletonData, GuideFilesLoadWithTheirPagesSkinsAndWarnings) {
    for (const char* layout : {"3.8", "4.2"}) {
        SCOPED_TRACE(layout);
        LoadedGuide guide(layout);
        ASSERT_TRUE(guide.data);
        const SkeletonData& data = *guide.data;
        ASSERT_EQ(data.atlas->pages.size(), 1u);
        EXPECT_EQ(data.atlas->pages[0].image->width, 64);
        EXPECT_EQ(data.bones.size(), 4u);
        EXPECT_EQ(data.slots.size(), 3u);
        ASSERT_EQ(data.skins.size(), 2u);
        EXPECT_EQ(data.skins[1].name, "party");
        EXPECT_FLOAT_EQ(data.findAnimation("happy_1")->durationSeconds, 1.2f);
        EXPECT_FLOAT_EQ(data.findAnimation("still_2")->durationSeconds, 0);
        // The warnings are joined so that the checks depend neither on their order nor on how many
        // there are.
        std::string all;
        for (const std::string& w : data.warnings)
            all += w + "\n";
        for (const char* expected : {"ik constraints", "clipping", "event keys"})
            EXPECT_NE(all.find(expected), std::string::npos) << expected << " in\n" << all;

        Skeleton skeleton(guide.data);
        // An unknown skin is refused with false. After the switch to a known one, the setup pose
        // is taken again and the world transforms updated before drawing.
        EXPECT_FALSE(skeleton.setSkin("missing"));
        ASSERT_TRUE(skeleton.setSkin("party"));
        skeleton.setToSetupPose();
        skeleton.updateWorldTransform();
        SkeletonDrawList list;
        skeleton.buildDrawList(list);
        // A different blend cannot share a batch even on the same page. The destination factor 1
        // keeps what is already there and adds to it.
        ASSERT_EQ(list.batches.size(), 2u); // the hat is additive
        EXPECT_EQ(list.batches[1].blend.destination, 1);
        // The batch holds a plain pointer to the atlas page's image, so the skeleton data has to
        // outlive the draw list.
        EXPECT_EQ(list.batches[1].image, data.atlas->pages[0].image.get());
    }
}

TEST(SkeletonData, BothLayoutsPoseAlike) {
    LoadedGuide old("3.8"), current("4.2");
    ASSERT_TRUE(old.data && current.data);
    Skeleton a(old.data), b(current.data);
    // The times fall on, between and after keys; 1.3 s is past the 1.2 s end of happy_1, and
    // still_2 has no length at all.
    for (const char* animation : {"still_1", "still_2", "happy_1", "hand_right_4"})
        for (float t : {0.0f, 0.2f, 0.45f, 0.7f, 0.95f, 1.3f}) {
            SCOPED_TRACE(std::string(animation) + " at " + std::to_string(t));
            poseAt(a, animation, t);
            poseAt(b, animation, t);
            SkeletonDrawList la, lb;
            a.buildDrawList(la);
            b.buildDrawList(lb);
            ASSERT_EQ(la.vertices.size(), lb.vertices.size());
            // Equal indices make the vertex comparison below meaningful, since vertex i then plays
            // the same part in both lists.
            ASSERT_EQ(la.indices, lb.indices);
            for (size_t i = 0; i < la.vertices.size(); ++i) {
                EXPECT_NEAR(la.vertices[i].position.x, lb.vertices[i].position.x, 1e-3);
                EXPECT_NEAR(la.vertices[i].position.y, lb.vertices[i].position.y, 1e-3);
                EXPECT_NEAR(la.vertices[i].texCoord.x, lb.vertices[i].texCoord.x, 1e-6);
                EXPECT_NEAR(la.vertices[i].texCoord.y, lb.vertices[i].texCoord.y, 1e-6);
                // Colours end up as whole bytes, so a tiny difference between the layouts may
                // round to neighbouring values.
                EXPECT_NEAR(la.vertices[i].color.g, lb.vertices[i].color.g, 1);
                EXPECT_NEAR(la.vertices[i].color.a, lb.vertices[i].color.a, 1);
            }
        }
}

TEST(SkeletonAnimation, KeysSetSlotsAttachmentsAndDrawOrder) {
    LoadedGuide guide("3.8");
    ASSERT_TRUE(guide.data);
    Skeleton skeleton(guide.data);
    const int body = guide.data->findSlot("body");
    poseAt(skeleton, "happy_1", 0.2f);
    // The draw order lists slot indices, the first drawn first. At 0.7 s slot 0 has moved to the
    // end and is drawn on top.
    EXPECT_EQ(skeleton.drawOrder(), (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(skeleton.bones()[1].scaleX, 1); // stepped until 0.6
    poseAt(skeleton, "happy_1", 0.7f);
    EXPECT_EQ(skeleton.drawOrder(), (std::vector<int>{1, 2, 0}));
    // An attachment of −1 means that the slot shows nothing.
    EXPECT_EQ(skeleton.slots()[static_cast<size_t>(body)].attachment, -1);
    // The scale runs from 1.2 at 0.6 s to 1 at 1.2 s, so at 0.7 s a sixth of the 0.2 drop is done.
    EXPECT_FLOAT_EQ(skeleton.bones()[1].scaleX, 1.2f - 0.2f * (0.1f / 0.6f));
    // The end of the animation is itself a key time: the order is back to normal and the body is
    // shown again.
    poseAt(skeleton, "happy_1", 1.2f);
    EXPECT_EQ(skeleton.drawOrder(), (std::vector<int>{0, 1, 2}));
    EXPECT_GE(skeleton.slots()[static_cast<size_t>(body)].attachment, 0);
    EXPECT_FLOAT_EQ(skeleton.slots()[1].color.g, 0);
    EXPECT_NEAR(skeleton.slots()[1].color.a, 128.0f / 255, 1e-6);
    EXPECT_FLOAT_EQ(skeleton.bones()[2].shearY, -10);
}

// One rotate timeline, given as raw JSON, sampled at one time. The version decides how the curve
// numbers are read; expected is the keyed turn alone, without the bone's setup rotation.
struct CurveCase {
    const char* name;
    const char* version;
    const char* keys;
    float at;
    float expected;
};

TEST(SkeletonAnimation, CurvesSampleInEveryEncoding) {
    // Keys (0 s, 0) and (2 s, 10) with handles (0.5 s, 0) and (1.5 s, 10): written as fractions
    // (3.7 list, 3.8 fields) and as absolute numbers (4.x); the exact value at 0.25 s is 0.586.
    const CurveCase cases[] = {
        {"3.8 fields", "3.8.99",
         R"([{"angle": 0, "curve": 0.25, "c3": 0.75}, {"time": 2, "angle": 10}])", 0.25f, 0.586f},
        {"3.8 fields middle", "3.8.99",
         R"([{"curve": 0.25, "c3": 0.75}, {"time": 2, "angle": 10}])", 1.0f, 5.0f},
        {"3.7 list", "3.7.94", R"([{"curve": [0.25, 0, 0.75, 1]}, {"time": 2, "angle": 10}])",
         0.25f, 0.586f},
        {"4.x absolute", "4.1.23", R"([{"curve": [0.5, 0, 1.5, 10]}, {"time": 2, "value": 10}])",
         0.25f, 0.586f},
        {"4.x absolute late", "4.1.23",
         R"([{"curve": [0.5, 0, 1.5, 10]}, {"time": 2, "value": 10}])", 1.75f, 9.414f},
        {"stepped", "4.1.23", R"([{"curve": "stepped"}, {"time": 2, "value": 10}])", 1.9f, 0},
        {"linear", "4.1.23", R"([{}, {"time": 2, "value": 10}])", 0.5f, 2.5f},
        {"held after the last key", "4.1.23", R"([{}, {"time": 2, "value": 10}])", 5, 10},
        {"3.8 turns the short way", "3.8.99", R"([{"angle": 170}, {"time": 2, "angle": -170}])", 1,
         180},
        {"4.x turns as written", "4.1.23", R"([{}, {"time": 2, "value": 1200}])", 1, 600},
    };
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = readOrFail(std::string(R"({"skeleton": {"spine": ")") + c.version +
                                     R"("}, "bones": [{"name": "root", "rotation": 5}],
            "animations": {"a": {"bones": {"root": {"rotate": )" +
                                     c.keys + "}}}}}");
        ASSERT_TRUE(data);
        Skeleton skeleton(data);
        poseAt(skeleton, "a", c.at);
        // Keys are added to the setup rotation of 5 rather than replacing it.
        EXPECT_NEAR(skeleton.bones()[0].rotation, 5 + c.expected, 0.01);
    }
}

TEST(SkeletonAnimation, AbsoluteCurvesKeepOneGroupPerValue) {
    // x eases in, y eases out; before the first key the setup pose stays.
    const auto data =
        readOrFail(R"({"skeleton": {"spine": "4.0.64"}, "bones": [{"name": "root", "x": 1}],
        "animations": {"a": {"bones": {"root": {"translate": [
            {"time": 1, "curve": [1.5, 0, 2, 10, 1, 10, 1.5, 10]}, {"time": 2, "x": 10, "y": 10}]}}}}})");
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    // The first key is at 1 s, so x is still the setup value 1.
    poseAt(skeleton, "a", 0.5f);
    EXPECT_FLOAT_EQ(skeleton.bones()[0].x, 1);
    poseAt(skeleton, "a", 1.25f);
    // The first four curve numbers belong to x and the last four to y. At a quarter of the way x
    // has moved by about 0.75 of its 10, y by about 8, so mixing up the two groups fails one of
    // the checks.
    EXPECT_LT(skeleton.bones()[0].x, 1 + 1.0f);
    EXPECT_GT(skeleton.bones()[0].y, 5.0f);
}

TEST(SkeletonAnimation, DeformKeysMoveMeshesThatShareThem) {
    // Vertex 1 of the mesh moves 4 along x in a straight line, then 4 more with an ease-in-out;
    // the linked mesh "l" shares the keys, "k" opted out. The same keys in both layouts.
    const auto atlas =
        engine::parseTextureAtlas("p.png\nsize: 8, 8\nr\n  xy: 0, 0\n  size: 8, 8\n", nullptr);
    // Neither the slot nor the skin picks an attachment here; the cases do that. Mesh "k" carries
    // both "deform" and "timelines" set to false because the two layouts name the switch
    // differently.
    const std::string skins =
        R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
        "skins": [{"name": "default", "attachments": {"s": {
            "m": {"type": "mesh", "path": "r", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
                  "vertices": [0, 0, 10, 0, 0, 10]},
            "l": {"type": "linkedmesh", "path": "r", "parent": "m"},
            "k": {"type": "linkedmesh", "path": "r", "parent": "m", "deform": false, "timelines": false}}}}],)";
    // An offset of 2 skips the x and y of vertex 0, so the values start at vertex 1's x. Numbers
    // left out at the end count as 0. Each key is a shift from the setup mesh, not from the
    // previous key. The 3.8 fractions 0.25 and 0.75 are the 4.x times 1.25 and 1.75.
    const std::string layouts[] = {
        R"({"skeleton": {"spine": "3.8.99"}, )" + skins + R"( "animations": {"bend": {"deform":
            {"default": {"s": {"m": [{}, {"time": 1, "offset": 2, "vertices": [4, 0], "curve": 0.25, "c3": 0.75},
                {"time": 2, "offset": 2, "vertices": [8]}]}}}}}})",
        R"({"skeleton": {"spine": "4.1.23"}, )" + skins + R"( "animations": {"bend": {"attachments":
            {"default": {"s": {"m": {"deform": [{}, {"time": 1, "offset": 2, "vertices": [4, 0],
                "curve": [1.25, 0, 1.75, 1]}, {"time": 2, "offset": 2, "vertices": [8]}]}}}}}}})"};
    struct Case {
        const char* attachment;
        float at;
        float expectedX;
    };
    // Vertex 1 starts at x = 10, so the keys mean 10, 14 and 18. Halfway through the first second
    // gives 12; after the last key 18 is held. A quarter into the eased second, 0.18236 of the 4
    // is done. "k" stays at 10.
    const Case cases[] = {
        {"m", 0.5f, 12}, {"m", 1.25f, 14 + 4 * 0.18236f},
        {"m", 1.5f, 16}, {"m", 3, 18},
        {"l", 1.5f, 16}, {"k", 1.5f, 10},
    };
    for (const std::string& json : layouts) {
        const auto data = readOrFail(json, atlas);
        ASSERT_TRUE(data);
        EXPECT_FLOAT_EQ(data->findAnimation("bend")->durationSeconds, 2);
        Skeleton skeleton(data);
        for (const Case& c : cases) {
            SCOPED_TRACE(data->version + " " + c.attachment + " at " + std::to_string(c.at));
            skeleton.setToSetupPose();
            // The attachment has to be set between the reset, which would undo it, and apply,
            // which bends the mesh the slot is showing. That is why poseAt is not used here.
            skeleton.slots()[0].attachment = skeleton.findAttachment(0, c.attachment);
            ASSERT_GE(skeleton.slots()[0].attachment, 0);
            data->findAnimation("bend")->apply(skeleton, c.at);
            skeleton.updateWorldTransform();
            SkeletonDrawList list;
            skeleton.buildDrawList(list);
            ASSERT_EQ(list.vertices.size(), 3u);
            EXPECT_NEAR(list.vertices[1].position.x, c.expectedX, 1e-3);
            // The third vertex has no keyed shift and must stay where it was.
            EXPECT_FLOAT_EQ(list.vertices[2].position.y, 10);
        }
    }
}

TEST(SkeletonAnimation, DeformKeysMoveWeightedBindPositions) {
    LoadedGuide guide("3.8");
    ASSERT_TRUE(guide.data);
    Skeleton skeleton(guide.data);
    // Halfway through its keys the arm mesh's first influence (bone "arm", bind (0, −5)) has
    // moved (0.5, 0.5) in the arm's space.
    poseAt(skeleton, "hand_right_4", 0.4f);
    SkeletonDrawList list;
    skeleton.buildDrawList(list);
    ASSERT_EQ(list.vertices.size(), 8u);
    // For a weighted mesh the shift is added to the bind position inside the bone, before the bone
    // places it: (0, −5) + (0.5, 0.5) = (0.5, −4.5). Using the posed bone takes in whatever the
    // animation does to the arm itself.
    const engine::Vec2 expected = skeleton.bones()[2].toWorld({0.5f, -4.5f});
    EXPECT_NEAR(list.vertices[4].position.x, expected.x, 1e-4);
    EXPECT_NEAR(list.vertices[4].position.y, expected.y, 1e-4);
}

TEST(SkeletonData, BrokenInputIsAnErrorNotACrash) {
    // Covers empty and cut-off text, a wrong top-level type, bones of the wrong type or missing, a
    // bone without a name, a parent listed after its child, a slot on an unknown bone, slots that
    // are not a list, and bytes that are not UTF-8. The last one is an ordinary literal because
    // raw strings do not read \x escapes.
    const char* broken[] = {
        "",
        "{",
        "[]",
        "null",
        R"({"bones": 5})",
        R"({"bones": []})",
        R"({"bones": [{"x": 1}]})",
        R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "nope"}]})",
        R"({"bones": [{"name": "a"}], "slots": {"name": "s"}})",
        "{\"bones\": [{\"name\": \"\xff\xfe\"}]}",
    };
    for (const char* json : broken) {
        SCOPED_TRACE(json);
        std::string error;
        // Failure has two signs that go together: a null result and an error text that is not
        // empty.
        EXPECT_FALSE(engine::readSkeletonJson(json, nullptr, 1, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(SkeletonData, BadPartsAreWarnedAboutAndNotDrawn) {
    const auto atlas =
        engine::parseTextureAtlas("p.png\nsize: 8, 8\nr\n  xy: 0, 0\n  size: 8, 8\n", nullptr);
    // Each slot shows something unusable: "tri" has a triangle corner 7 with just three vertices,
    // "w" is weighted to bone 99, and "gone" has no region in the atlas. Around them are a
    // rotation that is text, a linked mesh without its parent, an unknown slot, bone and timeline,
    // a key naming a missing attachment, and a draw order offset beyond the three slots. The skins
    // are written as an object rather than a list, which must still be read.
    const auto data = readOrFail(R"({"bones": [{"name": "root", "rotation": "ninety"}],
        "slots": [{"name": "s", "bone": "root", "attachment": "tri"}, {"name": "t", "bone": "root", "attachment": "w"},
                  {"name": "u", "bone": "root", "attachment": "gone"}],
        "skins": {"default": {
            "s": {"tri": {"type": "mesh", "path": "r", "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 7], "vertices": [0, 0, 1, 0, 1, 1]}},
            "t": {"w": {"type": "mesh", "path": "r", "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2],
                        "vertices": [1, 99, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1]}},
            "u": {"gone": {}, "link": {"type": "linkedmesh", "parent": "nothing"}},
            "nobody": {"x": {}}}},
        "animations": {"a": {"bones": {"ghost": {"rotate": [{"angle": 1}]}, "root": {"wobble": [{}]}},
                             "slots": {"s": {"attachment": [{"name": "missing"}]}},
                             "drawOrder": [{"offsets": [{"slot": "s", "offset": 9}]}]}}})",
                                 atlas);
    ASSERT_TRUE(data);
    EXPECT_GE(data->warnings.size(), 6u);
    Skeleton skeleton(data);
    // The unreadable rotation falls back to 0.
    EXPECT_FLOAT_EQ(skeleton.bones()[0].rotation, 0);
    poseAt(skeleton, "a", 0);
    // The impossible offset leaves the order as it was.
    EXPECT_EQ(skeleton.drawOrder(), (std::vector<int>{0, 1, 2}));
    SkeletonDrawList list;
    skeleton.buildDrawList(list);
    EXPECT_TRUE(list.vertices.empty());
}

TEST(TextureAtlas, BothLayoutsReadAlike) {
    std::string error;
    const auto old = engine::loadTextureAtlas(kData + "guide-3.8.atlas", &error);
    const auto current = engine::loadTextureAtlas(kData + "guide-4.2.atlas", &error);
    ASSERT_TRUE(old && current) << error;
    ASSERT_EQ(old->regions.size(), 3u);
    ASSERT_EQ(current->regions.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const engine::AtlasRegion& a = old->regions[i];
        const engine::AtlasRegion& b = current->regions[i];
        SCOPED_TRACE(a.name);
        // Regions are compared by position in the list, so both files must also keep the same
        // order.
        EXPECT_EQ(a.name, b.name);
        // Tying the fields together compares size, trimming and turn in one go, however
        // differently the two layouts write them.
        EXPECT_EQ(std::tie(a.x, a.y, a.packedWidth, a.packedHeight, a.originalWidth,
                           a.originalHeight, a.offsetX, a.offsetY, a.rotated),
                  std::tie(b.x, b.y, b.packedWidth, b.packedHeight, b.originalWidth,
                           b.originalHeight, b.offsetX, b.offsetY, b.rotated));
    }
    EXPECT_EQ(old->pageSize(0), std::make_pair(64, 64));
    EXPECT_TRUE(old->regions[1].rotated);
    EXPECT_EQ(old->regions[0].offsetX, 2);
}

TEST(TextureAtlas, PagesFramesAndPremultipliedAlpha) {
    // The first page uses Windows line ends, no spaces after the colons and bounds in place of xy
    // and size; the blank line ends it and the next name starts a new page. The alpha setting
    // belongs to its page and does not carry over.
    const auto atlas = engine::parseTextureAtlas(
        "a.png\r\nsize:16,16\r\npma:true\r\nwalk\r\nbounds:0,0,4,4\r\nindex:1\r\nwalk\r\nbounds:4,"
        "0,4,4\r\nindex:0\r\n"
        "\r\nb.png\r\nsize: 8, 8\r\nlegs/left\r\n  xy: 1, 2\r\n  size: 3, 4\r\n",
        nullptr);
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->pages.size(), 2u);
    EXPECT_TRUE(atlas->pages[0].premultipliedAlpha);
    EXPECT_FALSE(atlas->pages[1].premultipliedAlpha);
    // The two walk frames are listed with index 1 first; a lookup by name must give index 0, the
    // one at x = 4.
    EXPECT_EQ(atlas->findRegion("walk")->x, 4);
    EXPECT_EQ(atlas->findRegion("legs/left")->page, 1);
    // Without an orig line the original size is the packed one.
    EXPECT_EQ(atlas->findRegion("legs/left")->originalHeight, 4);
    EXPECT_EQ(atlas->findRegion("nothing"), nullptr);
}

TEST(TextureAtlas, BrokenTextIsAnError) {
    // In order: no text, blank lines alone, a field before any page name, a 45° turn, a region
    // without a position, a size that is not a number, bounds one number short, and negative sizes
    // for a page and for a region.
    const char* broken[] = {
        "",
        "\n\n",
        "size: 4, 4\n",
        "p.png\nr\n  rotate: 45\n  xy: 0, 0\n  size: 1, 1\n",
        "p.png\nr\n  size: 1, 1\n",
        "p.png\nr\n  xy: 0, 0\n  size: a, b\n",
        "p.png\nr\n  bounds: 0, 0, 1\n",
        "p.png\nsize: -1, 4\n",
        "p.png\nr\n  xy: 0, 0\n  size: -1, 1\n",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(engine::parseTextureAtlas(text, &error));
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_FALSE(engine::loadTextureAtlas(kData + "missing.atlas", &error));
    // The error has to name the file that could not be opened.
    EXPECT_NE(error.find("missing.atlas"), std::string::npos);
}

TEST(TextureAtlas, PremultipliedPagesArriveWithStraightAlpha) {
    // Half-transparent red stored premultiplied, a clear pixel, and opaque grey.
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(::testing::TempDir()) / "atlas-pma";
    fs::create_directories(folder);
    engine::Image page;
    page.width = 3;
    page.height = 1;
    page.rgba = {100, 0, 0, 128, 0, 0, 0, 0, 90, 90, 90, 255};
    // The loader takes page pictures from the atlas's folder, so the picture is saved there first.
    ASSERT_TRUE(engine::saveImagePng(page, (folder / "p.png").string()));
    std::ofstream(folder / "a.atlas") << "p.png\nsize: 3, 1\npma: true\nr\n  bounds: 0, 0, 3, 1\n";
    const auto atlas = engine::loadTextureAtlas((folder / "a.atlas").string(), nullptr);
    ASSERT_TRUE(atlas);
    // Straight colour is the stored one times 255 over alpha: 100 · 255 / 128 ≈ 199. The clear
    // pixel has no alpha to divide by and stays 0; opaque grey is unchanged.
    EXPECT_EQ(atlas->pages[0].image->rgba,
              (std::vector<std::uint8_t>{199, 0, 0, 128, 0, 0, 0, 0, 90, 90, 90, 255}));
    // The cached picture is left alone for anything else that shows the file.
    EXPECT_EQ(engine::PictureCache::shared().get((folder / "p.png").string())->rgba[0], 100);
    fs::remove_all(folder);
}

TEST(TextureAtlas, PagesOutsideTheAtlasFolderAreNotRead) {
    // The atlas sits in a folder below the guide's page; every name here reaches that picture.
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(::testing::TempDir()) / "atlas-pages" / "inner";
    fs::create_directories(folder);
    fs::copy_file(kData + "guide.png", folder.parent_path() / "guide.png",
                  fs::copy_options::overwrite_existing);
    // The same picture is named by a step up, by a detour through a subfolder, with a backslash
    // and by its absolute path.
    const std::string escapes[] = {"../guide.png", "sub/../../guide.png", "..\\guide.png",
                                   (folder.parent_path() / "guide.png").string()};
    for (const std::string& page : escapes) {
        SCOPED_TRACE(page);
        std::ofstream(folder / "a.atlas")
            << page << "\nsize: 64, 64\nbody\n  xy: 0, 0\n  size: 20, 30\n";
        const auto atlas = engine::loadTextureAtlas((folder / "a.atlas").string(), nullptr);
        ASSERT_TRUE(atlas);
        // The atlas itself still loads, and its page gets an empty image rather than null, so code
        // that looks at the size needs no extra check.
        ASSERT_TRUE(atlas->pages[0].image);
        EXPECT_TRUE(atlas->pages[0].image->empty());
    }
    // The counterpart: the same picture under a plain name beside the atlas is read, so the empty
    // images above are due to the names and not to the file.
    fs::copy_file(kData + "guide.png", folder / "guide.png", fs::copy_options::overwrite_existing);
    std::ofstream(folder / "a.atlas")
        << "guide.png\nsize: 64, 64\nbody\n  xy: 0, 0\n  size: 20, 30\n";
    const auto inside = engine::loadTextureAtlas((folder / "a.atlas").string(), nullptr);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->pages[0].image->width, 64);
    // Removes the parent folder, which holds both the inner folder and the outer copy of the
    // picture.
    fs::remove_all(folder.parent_path());
}

} // namespace
