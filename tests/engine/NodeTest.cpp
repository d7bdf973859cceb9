// Space and transforms, drawing order and the tree: boxes, conversions, cascading, flips.
#include "EngineFixture.h"
#include "TestImages.h"

#include "engine/Actions.h"
#include "engine/RecordingRenderer.h"
#include "engine/Sprite.h"

#include <cmath>
#include <vector>

using namespace engine;
using enginetest::RunningScene;
using enginetest::solidImage;

namespace {

// The four numbers are compared within 1e-3 because rotated and skewed boxes pass through float
// trigonometry and can't be expected to match exactly. The label names the table row in a failure
// message, since the reported line is the same for all rows.
void expectRect(const Rect& actual, const Rect& expected, const char* what) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3) << what;
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3) << what;
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3) << what;
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3) << what;
}

} // namespace

// The expected boxes are worked out by hand. Turned 90° clockwise about its corner, the 40-wide
// side runs down from y 100 to 60 and the 20-high side runs right, giving {100, 60}, {20, 40}.
// Turned 45° about the centre, the half extent is (20 + 10) · cos 45° ≈ 21.2, so the box starts
// near 78.8 and is about 42.4 wide. Skewing by 30° moves the top edge right by 20 · tan 30° ≈
// 11.5, which adds to the width alone.
TEST(NodeSpace, BoundingBoxesOfScaledRotatedAndSkewedNodes) {
    const float t30 = std::tan(30 * 3.14159265f / 180);
    struct Case {
        const char* what;
        Vec2 anchor;
        float scaleX, scaleY, rotation, skewX;
        Rect expected;
    };
    // A 40 × 20 node at (100, 100).
    const Case cases[] = {
        {"plain, anchor at the corner", {0, 0}, 1, 1, 0, 0, {{100, 100}, {40, 20}}},
        {"centre anchor", {0.5f, 0.5f}, 1, 1, 0, 0, {{80, 90}, {40, 20}}},
        {"scaled about the centre", {0.5f, 0.5f}, 2, 0.5f, 0, 0, {{60, 95}, {80, 10}}},
        {"mirrored by negative scale", {0, 0}, -1, 1, 0, 0, {{60, 100}, {40, 20}}},
        {"turned 90° clockwise", {0, 0}, 1, 1, 90, 0, {{100, 60}, {20, 40}}},
        {"turned 45° about the centre",
         {0.5f, 0.5f},
         1,
         1,
         45,
         0,
         {{100 - 30 * std::sqrt(2.0f) / 2 * 1, 100 - 30 * std::sqrt(2.0f) / 2},
          {30 * std::sqrt(2.0f), 30 * std::sqrt(2.0f)}}},
        {"skewed along x", {0, 0}, 1, 1, 0, 30, {{100, 100}, {40 + 20 * t30, 20}}},
        {"scale 0", {0.5f, 0.5f}, 0, 0, 0, 0, {{100, 100}, {0, 0}}},
    };
    // A fresh node for each row keeps one row's scale or turn from leaking into the next.
    for (const Case& c : cases) {
        auto node = Node::create();
        node->setContentSize({40, 20});
        node->setPosition({100, 100});
        node->setAnchorPoint(c.anchor);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setRotation(c.rotation);
        node->setSkewX(c.skewX);
        expectRect(node->boundingBox(), c.expected, c.what);
    }
    // Scale 0 collapses the box to a single point, and a box without area must not report a hit,
    // even at the origin.
    auto gone = Node::create();
    gone->setContentSize({40, 20});
    gone->setScale(0);
    EXPECT_FALSE(gone->boundingBox().contains({0, 0}));
}

// The expected size of 1024 × 768 puts the centre at (512, 384), the fixed point of the scaling
// below.
TEST(NodeSpace, LayersIgnoreTheirAnchorForPositionButTurnAboutTheirCentre) {
    Application app;
    auto layer = Layer::create();
    EXPECT_EQ(layer->contentSize(), (Size{1024, 768}));
    layer->setScaleX(0.85f);
    // Squeezed around the screen centre: the centre stays, the left edge moves in.
    EXPECT_NEAR(layer->convertToWorldSpace({512, 384}).x, 512, 1e-3);
    // The left edge lies 512 from the centre. Scaled by 0.85 that becomes 435.2, so the edge lands
    // at 512 − 435.2 = 76.8.
    EXPECT_NEAR(layer->convertToWorldSpace({0, 0}).x, 512 * 0.15f, 1e-3);
    // Told to honour its anchor, its position places the centre.
    layer->setIgnoresAnchorForPosition(false);
    // With the anchor honoured, local (512, 384) lands on the position itself, so the scale of
    // 0.85 no longer matters at that point.
    layer->setPosition({0, 0});
    EXPECT_NEAR(layer->convertToWorldSpace({512, 384}).x, 0, 1e-3);
}

// Chains two transforms, a turned child inside a layer scaled about its centre, and checks the way
// out to world space, the way back, and a hit test.
TEST_F(RunningScene, TouchIsConvertedIntoAChildOfASqueezedLayer) {
    layer->setScaleX(0.85f);
    auto child = Node::create();
    child->setContentSize({100, 50});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition({200, 300});
    child->setRotation(90);
    layer->addChild(child);
    // The child's top-right corner: from its centre, local x runs down the screen, y to the
    // right (turned clockwise), and x shrinks by 0.85 in the layer.
    const Vec2 world = child->convertToWorldSpace({100, 50});
    // From the child's centre the corner is (50, 25). A clockwise quarter turn takes (x, y) to (y,
    // −x), giving (25, −50), so in the layer the corner is at (225, 250). The squeeze then moves x
    // to 512 − 287 · 0.85 = 268.05 and leaves y alone.
    const float layerX = 200 + 25;
    EXPECT_NEAR(world.x, 512 + (layerX - 512) * 0.85f, 1e-3);
    EXPECT_NEAR(world.y, 300 - 50, 1e-3);
    const Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 100, 1e-3);
    EXPECT_NEAR(back.y, 50, 1e-3);
    // A touch near that corner is inside the child's box once converted into the layer's
    // space; unconverted, it misses.
    const Vec2 touch = child->convertToWorldSpace({90, 40});
    // boundingBox() is in the parent's space, here x 175 to 225 and y 250 to 350. The touch is at
    // (215, 260) in the layer but at x 259.55 in the world, which is why the raw point misses.
    EXPECT_TRUE(child->boundingBox().contains(layer->convertToNodeSpace(touch)));
    EXPECT_FALSE(child->boundingBox().contains(touch));
}

TEST_F(RunningScene, DrawingOrderFollowsZThenArrival) {
    RecordingRenderer renderer;
    app.setRenderer(&renderer, false);
    // Each picture gets its own width, which later serves as its identity in the recorded draws.
    const auto picture = [&](int width, int z) {
        auto sprite = Sprite::createWithImage(solidImage(width, 1));
        sprite->setPosition(100, 100);
        layer->addChild(sprite, z);
        return sprite;
    };
    auto a = picture(1, 0), b = picture(2, -1), c = picture(3, 0), d = picture(4, 2);
    a->setLocalZOrder(0); // a new arrival: now after c
    auto parent = Sprite::createWithImage(solidImage(5, 1));
    parent->setPosition(100, 100);
    parent->addChild(Sprite::createWithImage(solidImage(6, 1)), -1);
    parent->addChild(Sprite::createWithImage(solidImage(7, 1)), 1);
    layer->addChild(parent, 1);
    auto hidden = picture(8, 0);
    hidden->setVisible(false);
    app.drawFrame();
    std::vector<int> widths;
    for (const auto& draw : renderer.draws)
        widths.push_back(draw.image->width);
    // Width 2 has z −1. At z 0 come 3 and then 1, which was moved behind it. The parent at z 1
    // draws as a group: its child with z −1 (6), itself (5), its child with z 1 (7). Width 4 at z
    // 2 is last, and the hidden 8 is absent.
    EXPECT_EQ(widths, (std::vector<int>{2, 3, 1, 6, 5, 7, 4}));
}

TEST_F(RunningScene, OpacityAndColourCascadeOnlyWhereEnabled) {
    RecordingRenderer renderer;
    app.setRenderer(&renderer, false);
    auto parent = Sprite::createWithImage(solidImage(1, 1));
    parent->setPosition(100, 100);
    parent->setOpacity(128);
    parent->setColor({255, 0, 255});
    auto child = Sprite::createWithImage(solidImage(2, 1));
    child->setOpacity(128);
    parent->addChild(child);
    layer->addChild(parent);
    app.drawFrame();
    ASSERT_EQ(renderer.draws.size(), 2u);
    // The parent draws first, so index 1 is the child. Without cascading it shows its own white
    // and its own opacity.
    EXPECT_EQ(renderer.draws[1].vertices[0].color, (Color4{255, 255, 255, 128}));
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    app.drawFrame();
    // Cascading multiplies: 128 · 128 / 255 ≈ 64 for the opacity, and white times (255, 0, 255)
    // for the colour.
    EXPECT_EQ(renderer.draws[1].vertices[0].color, (Color4{255, 0, 255, 64}));
}

TEST_F(RunningScene, FlipMirrorsTheImageAloneAndSurvivesAPictureChange) {
    RecordingRenderer renderer;
    app.setRenderer(&renderer, false);
    auto sprite = Sprite::createWithImage(solidImage(40, 20));
    sprite->setPosition({100, 100});
    // A plain node draws nothing, so one draw is still expected below.
    sprite->addChild(Node::create());
    layer->addChild(sprite);
    const Rect before = sprite->boundingBox();
    sprite->setFlippedX(true);
    expectRect(sprite->boundingBox(), before, "flip keeps the box");
    sprite->setPicture(solidImage(30, 20));
    EXPECT_TRUE(sprite->isFlippedX());
    app.drawFrame();
    ASSERT_EQ(renderer.draws.size(), 1u);
    // The new picture is 30 wide and centred on x 100, so its left edge is at 100 − 15 = 85. The
    // flip shows in the texture coordinates, while the corner positions stay in their usual order.
    const auto& quad = renderer.draws[0].vertices;
    // The bottom-left corner shows the image's right edge.
    EXPECT_NEAR(quad[0].position.x, 85, 1e-3);
    EXPECT_EQ(quad[0].texCoord.x, 1);
    EXPECT_EQ(quad[1].texCoord.x, 0);
}

TEST_F(RunningScene, RemovingWithCleanupStopsTheSubtreeAndFindsChildrenByTagAndName) {
    auto parent = addNode();
    auto child = Node::create();
    child->setName("wheel");
    parent->addChild(child, 0, 7);
    EXPECT_EQ(parent->childByTag(7), child);
    EXPECT_EQ(parent->childByName("wheel"), child);
    EXPECT_EQ(parent->childByTag(8), nullptr);
    int fired = 0;
    // An interval of 0 fires on every tick, so the single tick below brings the count to 1.
    child->schedule(
        "t", [&](float) { ++fired; }, 0);
    child->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    app.tick();
    // The parent is removed, not the child, so the checks below prove that clean-up reaches down
    // the tree. The local pointer keeps the parent alive so that it can be added again.
    layer->removeChild(parent.get());
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("t"));
    // Re-added, it stays still: clean-up dropped its work for good.
    layer->addChild(parent);
    app.advanceFrames(5);
    EXPECT_EQ(fired, 1);
}
