#include "EventCapture.h"
#include "TestImages.h"

#include "engine/Display.h"
#include "engine/OnePixelTarget.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <gtest/gtest.h>

namespace {

using engine::BlendFunc;
using engine::Color4;
using enginetest::solidImage;

// The one-pixel target gives, at a design point, the colour the software renderer puts in the
// pixel whose centre lies there: same tint, opacity and blending, overlaps included.
TEST(OnePixelTarget, AgreesWithTheSoftwareRendererWherePicturesOverlap) {
    const auto root = enginetest::overlappingPictures();

    auto window = engine::createSoftwareRenderer(32, 32, {32, 32});
    window->beginFrame({0, 0, 0, 0});
    window->beginTarget(32, 32, {{0, 0}, {32, 32}}); // an off-screen target keeps its alpha
    root->visit(*window);
    const auto frame = window->endTarget();
    window->endFrame();

    engine::OnePixelTarget target;
    // Pixel (column, row from the top) and where each overlap lies.
    const struct {
        int x, y;
        const char* where;
    } pixels[] = {{6, 22, "red alone"},
                  {14, 22, "green over red"},
                  {21, 21, "green alone"},
                  {10, 18, "blue added over red"},
                  {14, 18, "blue added over green over red"},
                  {14, 11, "blue alone"},
                  {26, 5, "grey multiplied over nothing"},
                  {2, 2, "nothing"}};
    for (const auto& p : pixels) {
        target.setSamplePoint({p.x + 0.5f, 32 - p.y - 0.5f});
        target.beginFrame({0, 0, 0, 0});
        root->visit(target);
        const Color4 got = target.pixel();
        const std::uint32_t want = frame->pixel(p.x, p.y);
        SCOPED_TRACE(p.where);
        EXPECT_NEAR(got.r, int(want >> 24), 2);
        EXPECT_NEAR(got.g, int((want >> 16) & 255), 2);
        EXPECT_NEAR(got.b, int((want >> 8) & 255), 2);
        EXPECT_NEAR(got.a, int(want & 255), 2);
    }
}

// The two triangles of a quad share their diagonal: a point on it is drawn once, not twice.
TEST(OnePixelTarget, APointOnAQuadsDiagonalIsCoveredOnce) {
    auto sprite = engine::Sprite::createWithImage(solidImage(4, 4, {255, 255, 255, 255}));
    sprite->setAnchorPoint({0, 0});
    sprite->setOpacity(128);
    engine::OnePixelTarget target;
    for (engine::Vec2 point : {engine::Vec2{2, 2}, engine::Vec2{0, 0}, engine::Vec2{1, 3}}) {
        target.setSamplePoint(point);
        target.beginFrame({0, 0, 0, 0});
        sprite->visit(target);
        EXPECT_EQ(target.pixel().a, 128) << point.x << "," << point.y;
    }
}

} // namespace
