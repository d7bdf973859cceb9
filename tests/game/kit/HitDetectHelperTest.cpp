/*
 * Checks whether a touch hits a node, judged by the alpha of what the node draws at that point.
 * The fixture holds a small picture with known painted and clear texels; tests name a point in the
 * node's own coordinates, convert it to the screen and send it as a touch. A rectangle test runs
 * first, and without a margin one pixel is then drawn into a shared target and read back by a
 * helper node. Target and helper outlive a call, so their state shows whether a pixel test ran.
 */
#include "GameFixture.h"

#include "kit/HitDetectHelper.h"

#include "engine/RecordingRenderer.h"
#include "engine/Sprite.h"

#include <functional>

namespace {

using engine::Vec2;

// 8 × 4: the left half painted, the right half only along its bottom row, so a mirror, a
// turn or a mix-up of rows and columns all change the answers.
std::shared_ptr<engine::Image> lShape(std::uint8_t alpha = 255) {
    auto image = std::make_shared<engine::Image>();
    image->width = 8;
    image->height = 4;
    image->rgba.assign(8 * 4 * 4, 0);
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 8; ++x)
            if (x < 4 || row == 3) {
                // Four bytes a texel, rows from the top: column 6 of row 3 starts at byte (3 × 8 +
                // 6) × 4 = 120. Node coordinates count upward, so row 3 is the strip with y from 0
                // to 1.
                std::uint8_t* p = &image->rgba[(row * 8 + x) * 4];
                p[0] = 30, p[1] = 60, p[2] = 90, p[3] = alpha;
            }
    return image;
}

std::shared_ptr<engine::Image> clear(int width, int height) {
    auto image = std::make_shared<engine::Image>();
    image->width = width;
    image->height = height;
    // All bytes zero means alpha 0 everywhere. The cast makes the product a size_t before it is
    // multiplied further.
    image->rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    return image;
}

// All three locations are equal, so the touch counts as one that has not moved.
engine::Touch touchAt(Vec2 location) {
    engine::Touch touch;
    touch.location = touch.startLocation = touch.previousLocation = location;
    return touch;
}

// Uses no running layer or app: the hit test is called directly, and only the event capture is
// started, which the log checks need.
struct HitDetect : ::testing::Test, gametest::EventsMixin {
    void SetUp() override { startCapture(); }
    void TearDown() override { stopCapture(); }

    // Both nodes are new for each test, and the piece has no parent until a test adds it to one.
    std::shared_ptr<engine::Node> parent = engine::Node::create();
    std::shared_ptr<engine::Sprite> piece = engine::Sprite::createWithImage(lShape());

    // Where the node's own point `local` is on screen.
    Vec2 screen(Vec2 local) const { return piece->convertToWorldSpace(local); }
    // Goes from a point of the picture to the screen and lets the helper find the way back, so one
    // set of points serves every placement.
    bool pixels(Vec2 local) const {
        return HitDetectHelper::hitTestJustPixels(*piece, touchAt(screen(local)));
    }
};

// Painted and transparent texels of the piece's own picture decide, however the piece and
// its parent are placed, turned, scaled or mirrored on screen.
TEST_F(HitDetect, AnswersByThePicturesOwnPixelsInEveryPlacement) {
    const struct {
        const char* placement;
        std::function<void(engine::Node& parent, engine::Sprite& piece)> place;
    } placements[] = {
        {"plain", [](engine::Node&, engine::Sprite& s) { s.setPosition(100, 100); }},
        {"turned",
         [](engine::Node&, engine::Sprite& s) {
             s.setPosition(300, 200);
             s.setRotation(90);
         }},
        {"scaled, in a turned and shrunk parent",
         [](engine::Node& p, engine::Sprite& s) {
             p.setPosition(500, 300);
             p.setRotation(-33);
             p.setScale(0.5f);
             s.setPosition(40, -20);
             s.setScaleX(6);
             s.setScaleY(3);
         }},
        {"mirrored by a negative scale",
         [](engine::Node&, engine::Sprite& s) {
             s.setPosition(200, 600);
             s.setScaleX(-2);
             s.setRotation(200);
         }},
        {"skewed",
         [](engine::Node&, engine::Sprite& s) {
             s.setPosition(700, 100);
             s.setSkewX(20);
         }},
    };
    for (const auto& placement : placements) {
        SCOPED_TRACE(placement.placement);
        // New nodes for each placement; otherwise a rotation, scale or skew would carry over to
        // the next one.
        parent = engine::Node::create();
        piece = engine::Sprite::createWithImage(lShape());
        parent->addChild(piece);
        placement.place(*parent, *piece);

        // With y upward, (1.5, 3.5) is column 1 of row 0, (6.5, 2.5) column 6 of row 1 and (6.5,
        // 0.5) column 6 of row 3. The last two points lie 0.1 either side of the painted edge at x
        // = 4, so a small sampling offset shows.
        EXPECT_TRUE(pixels({1.5f, 3.5f})) << "top left, painted";
        EXPECT_FALSE(pixels({6.5f, 2.5f})) << "top right, clear";
        EXPECT_TRUE(pixels({6.5f, 0.5f})) << "bottom right, painted";
        EXPECT_TRUE(pixels({3.9f, 1.5f})) << "just inside the painted half";
        EXPECT_FALSE(pixels({4.1f, 1.5f})) << "just outside it";
    }
}

// A mirrored picture shows its painted half on the other side; the test goes by what shows.
TEST_F(HitDetect, AFlippedPictureIsTestedAsItShows) {
    piece->setPosition(100, 100);
    piece->setFlippedX(true);
    // The flip changes the picture but not the node's coordinates: x = 1.5 now shows column 6,
    // clear in the top row, and x = 6.5 shows column 1, which is painted. The bottom row is
    // painted all along, so it hits either way.
    EXPECT_FALSE(pixels({1.5f, 3.5f}));
    EXPECT_TRUE(pixels({6.5f, 3.5f}));
    EXPECT_TRUE(pixels({1.5f, 0.5f}));
}

// The node is drawn with its children, and with its own opacity, not its parent's.
TEST_F(HitDetect, ChildrenCountAndOnlyTheNodesOwnOpacity) {
    auto empty = engine::Sprite::createWithImage(clear(8, 4));
    auto child = engine::Sprite::createWithImage(lShape());
    // With the anchor in the lower left corner the position below is that corner, which makes the
    // patch span (5, 1) to (7, 2).
    child->setAnchorPoint({0, 0});
    child->setPosition(5, 1);
    child->setScale(0.25f); // a 2 × 1 patch at (5, 1) of its parent: painted on its left
    empty->addChild(child);
    parent->addChild(empty);
    parent->setOpacity(0);
    parent->setCascadeOpacityEnabled(true); // on screen nothing of it would show
    empty->setPosition(50, 50);
    auto hits = [&](Vec2 local) {
        return HitDetectHelper::hitTest(*empty, touchAt(empty->convertToWorldSpace(local)), 0, 0);
    };
    // Divided by the scale, (5.2, 1.2) is (0.8, 0.8) in the child, painted; (6.8, 1.9) is (7.2,
    // 3.6), in the clear top right. (2, 2) lies outside the child, over the clear picture.
    EXPECT_TRUE(hits({5.2f, 1.2f}));
    EXPECT_FALSE(hits({2.0f, 2.0f}));
    EXPECT_FALSE(hits({6.8f, 1.9f})) << "the child's own clear corner";
}

TEST_F(HitDetect, OpacityScalesThePictureBeforeTheTest) {
    // The product of both decides: opacity 2 with alpha 60 leaves 60 × 2 / 255, about 0.47, and
    // misses; with alpha 200 it leaves about 1.57 and hits. Even a trace of alpha is enough.
    const struct {
        std::uint8_t opacity, alpha;
        bool hit;
    } cases[] = {
        {255, 255, true}, {2, 255, true}, {0, 255, false},
        {255, 60, true},  {2, 60, false}, {2, 200, true},
    };
    for (const auto& c : cases) {
        piece = engine::Sprite::createWithImage(lShape(c.alpha));
        piece->setPosition(100, 100);
        piece->setOpacity(c.opacity);
        piece->setColor({0, 0, 0}); // a black tint leaves alpha alone
        EXPECT_EQ(pixels({1.5f, 1.5f}), c.hit)
            << "opacity " << int(c.opacity) << ", picture alpha " << int(c.alpha);
    }
}

// The rectangle comes first: outside it nothing is drawn; a margin widens it to the right
// and upward and then decides alone, without drawing either.
TEST_F(HitDetect, TheRectangleDecidesFirstAndAloneWithAMargin) {
    piece->setPosition(100, 100); // spans (96, 98) to (104, 102)
    // Runs one real pixel test on a painted texel, so that helper and target exist and the helper
    // holds an alpha of 255 for the checks further down.
    ASSERT_TRUE(pixels({1.5f, 1.5f}));
    HitDetectHelper::HitDetectHelperNode* helper = HitDetectHelper::helperNode();
    const engine::OnePixelTarget* target = HitDetectHelper::sharedRenderTexture();
    ASSERT_NE(helper, nullptr);
    ASSERT_NE(target, nullptr);

    // A margin of 10 moves the right edge from 104 to 114, so x = 110 hits and 114.5 misses, while
    // the left and bottom edges stay. (101, 101) hits with a margin although the picture is clear
    // there, and points exactly on the right or top edge count as inside.
    const struct {
        Vec2 at;
        float extraWidth, extraHeight;
        bool hit;
    } byRectangle[] = {
        {{95.5f, 100}, 0, 0, false}, {{95.5f, 100}, 10, 0, false},  {{101, 101}, 10, 0, true},
        {{110, 101}, 10, 0, true},   {{114.5f, 101}, 10, 0, false}, {{101, 104}, 0, 5, true},
        {{101, 96}, 0, 5, false},    {{104, 102}, 0.5f, 0, true},   {{104.5f, 102}, 0.5f, 0, true},
    };
    for (const auto& c : byRectangle)
        EXPECT_EQ(HitDetectHelper::hitTest(*piece, touchAt(c.at), c.extraWidth, c.extraHeight),
                  c.hit)
            << c.at.x << "," << c.at.y << " margin " << c.extraWidth << "×" << c.extraHeight;
    EXPECT_TRUE(helper->getPixelRead()) << "no pixel test ran since the first one";
    // Still the alpha of the first test; drawing for one of the cases above on a clear point would
    // have replaced it with 0.
    EXPECT_EQ(helper->getPixelValue(3), 255);

    // Without a margin the pixels decide again: (101, 101) is (5, 3) in the piece, clear, and
    // (97.5, 101) is (1.5, 3), painted.
    EXPECT_FALSE(HitDetectHelper::hitTest(*piece, touchAt({101, 101}), 0, 0));
    EXPECT_TRUE(HitDetectHelper::hitTest(*piece, touchAt({97.5f, 101}), 0, 0));
    EXPECT_EQ(HitDetectHelper::helperNode(), helper) << "the read-back node is kept";
    EXPECT_EQ(HitDetectHelper::sharedRenderTexture(), target) << "and so is the target";
}

TEST_F(HitDetect, EveryPropertyTheTestMovesIsRestoredExactly) {
    parent->addChild(piece);
    // Uneven values in every property, compared for exact equality below: they have to be saved
    // and put back, since undoing a change by arithmetic could leave a rounding error.
    piece->setPosition(123.25f, -45.5f);
    piece->setAnchorPoint({0.3f, 0.9f});
    piece->setRotation(-71.3f);
    piece->setSkewX(4.5f);
    piece->setSkewY(-2.25f);
    piece->setScaleX(1.7f);
    piece->setScaleY(-0.6f);
    const engine::Rect box = piece->boundingBox();
    // The answer does not matter here, only what the call leaves behind on the piece.
    pixels({2, 2});
    EXPECT_EQ(piece->position(), (Vec2{123.25f, -45.5f}));
    EXPECT_EQ(piece->anchorPoint(), (Vec2{0.3f, 0.9f}));
    EXPECT_EQ(piece->rotation(), -71.3f);
    EXPECT_EQ(piece->skewX(), 4.5f);
    EXPECT_EQ(piece->skewY(), -2.25f);
    EXPECT_EQ(piece->scaleX(), 1.7f);
    EXPECT_EQ(piece->scaleY(), -0.6f);
    EXPECT_EQ(piece->boundingBox().origin, box.origin);
    EXPECT_EQ(piece->boundingBox().size, box.size);
}

TEST_F(HitDetect, TheReadBackNodeReadsOnlyFromTheOnePixelTarget) {
    auto helper = HitDetectHelper::HitDetectHelperNode::create({0, 0});
    ASSERT_NE(helper, nullptr);
    engine::RecordingRenderer elsewhere;
    // Visited with another kind of renderer, the node must leave its pixel unread; asking for a
    // value then gives 0 and logs a line.
    helper->visit(elsewhere);
    EXPECT_FALSE(helper->getPixelRead());
    EXPECT_EQ(helper->getPixelValue(3), 0);
    EXPECT_EQ(logLines("Pixel not read yet.").size(), 1u);

    engine::OnePixelTarget target;
    // The clear colour fills the single pixel, so the values read back below are exactly these
    // four.
    target.beginFrame({10, 20, 30, 255});
    helper->visit(target);
    EXPECT_TRUE(helper->getPixelRead());
    EXPECT_EQ(helper->getPixelValue(0), 10);
    EXPECT_EQ(helper->getPixelValue(3), 255);
    // Valid indices are 0 to 3, for red, green, blue and alpha; 4 gives 0 and a log line even
    // after a successful read.
    EXPECT_EQ(helper->getPixelValue(4), 0);
    EXPECT_EQ(logLines("Out of bounds.").size(), 1u);

    helper->reset();
    EXPECT_FALSE(helper->getPixelRead());
    EXPECT_EQ(helper->getPixelValue(0), 0);
}

} // namespace
