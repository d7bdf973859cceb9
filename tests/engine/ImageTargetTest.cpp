// The CPU image target: it draws as the software renderer does, and composes the blend pairs
// that renderer lacks, as the jigsaw's cut needs them.
#include "TestImages.h"

#include "engine/Display.h"
#include "engine/ImageTarget.h"
#include "engine/RenderToImage.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <gtest/gtest.h>

namespace {

using engine::BlendFunc;
using engine::Color4;
using enginetest::solidImage;

std::uint32_t packed(Color4 c) {
    return (std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) | (std::uint32_t(c.b) << 8) |
           c.a;
}

// A picture whose every pixel says where it is, so a pixel that lands one place off shows.
Color4 patternAt(int x, int y) {
    return {static_cast<std::uint8_t>(x * 9), static_cast<std::uint8_t>(y * 7),
            static_cast<std::uint8_t>(40 + (x ^ y)), static_cast<std::uint8_t>(y < 2 ? 128 : 255)};
}

std::shared_ptr<engine::Image> pattern(int width, int height) {
    auto image = solidImage(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Color4 c = patternAt(x, y);
            std::uint8_t* p = &image->rgba[(std::size_t(y) * width + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return image;
}

// White, with an alpha ramp on its left part: 0 in column 0 up to opaque from column 5 on.
constexpr std::uint8_t kRamp[] = {0, 10, 60, 128, 200};

std::uint8_t maskAlpha(int x) {
    return x < 5 ? kRamp[x] : 255;
}

std::shared_ptr<engine::Image> softMask(int width, int height) {
    auto image = solidImage(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->rgba[(std::size_t(y) * width + x) * 4 + 3] = maskAlpha(x);
    return image;
}

// The built-in modes draw as the software renderer draws them, overlaps included.
TEST(ImageTarget, AgreesWithTheSoftwareRenderer) {
    const auto root = enginetest::overlappingPictures();

    auto window = engine::createSoftwareRenderer(32, 32, {32, 32});
    window->beginFrame({0, 0, 0, 0});
    const auto want = engine::renderToImage(*window, *root, 32, 32, {{0, 0}, {32, 32}});
    window->endFrame();
    const auto got = engine::renderToImage(*root, 32, 32, {{0, 0}, {32, 32}});

    ASSERT_EQ(got->width, 32);
    ASSERT_EQ(got->height, 32);
    // SDL's own rasteriser may take or leave a pixel right on a turned picture's edge, so the
    // pixels compared are those whose neighbours show the same as they do.
    int compared = 0;
    for (int y = 1; y < 31; ++y)
        for (int x = 1; x < 31; ++x) {
            const std::uint32_t w = want->pixel(x, y);
            if (want->pixel(x - 1, y) != w || want->pixel(x + 1, y) != w ||
                want->pixel(x, y - 1) != w || want->pixel(x, y + 1) != w)
                continue;
            ++compared;
            for (int shift : {24, 16, 8, 0})
                EXPECT_NEAR(int((got->pixel(x, y) >> shift) & 255), int((w >> shift) & 255), 2)
                    << "pixel " << x << "," << y << " byte " << 3 - shift / 8;
        }
    EXPECT_GT(compared, 400);
}

// The cut the jigsaw makes: a mask tinted black copied in, then the picture over it weighed by
// what the mask left. Inside the mask each pixel is the picture's own, its alpha the product
// of both (the ramp keeps its soft edge, colours exact even at alpha 10); outside, nothing.
TEST(ImageTarget, CutsAPictureByAMaskKeepingItsPixelsAndTheSoftEdge) {
    constexpr int kMaskW = 10, kMaskH = 8, kOffsetX = 3, kOffsetY = 2;
    auto holder = engine::Node::create();
    auto mask = engine::Sprite::createWithImage(softMask(kMaskW, kMaskH));
    mask->setAnchorPoint({0, 0});
    mask->setColor({0, 0, 0});
    mask->setBlendFunc({engine::kGlOne, engine::kGlZero});
    holder->addChild(mask);
    // The picture's pixel (3, 2) lies under the mask's top-left pixel.
    auto picture = engine::Sprite::createWithImage(pattern(20, 16));
    picture->setAnchorPoint({0, 0});
    picture->setPosition(-kOffsetX, kMaskH + kOffsetY - 16);
    picture->setBlendFunc({engine::kGlDstAlpha, engine::kGlZero});
    holder->addChild(picture);

    const auto piece = engine::renderToImage(*holder, kMaskW, kMaskH, {{0, 0}, {10, 8}});

    ASSERT_EQ(piece->width, kMaskW);
    ASSERT_EQ(piece->height, kMaskH);
    for (int y = 0; y < kMaskH; ++y)
        for (int x = 0; x < kMaskW; ++x) {
            Color4 want = patternAt(x + kOffsetX, y + kOffsetY);
            want.a = static_cast<std::uint8_t>((want.a * maskAlpha(x) + 127) / 255);
            if (want.a == 0)
                want = {0, 0, 0, 0};
            EXPECT_EQ(piece->pixel(x, y), packed(want)) << "pixel " << x << "," << y;
        }

    // Where the picture does not reach, the mask alone leaves black at its own alpha.
    picture->setPosition(kMaskW, 0);
    const auto uncovered = engine::renderToImage(*holder, kMaskW, kMaskH, {{0, 0}, {10, 8}});
    EXPECT_EQ(uncovered->pixel(7, 3), packed({0, 0, 0, 255}));
    EXPECT_EQ(uncovered->pixel(0, 3), 0u);
}

// A nested target is drawn at its own size and area and leaves the frame below untouched.
TEST(ImageTarget, NestedTargetsKeepTheirOwnPixels) {
    engine::ImageTarget target(4, 4, {4, 4});
    target.beginFrame({10, 20, 30, 255});
    auto dot = engine::Sprite::createWithImage(solidImage(2, 2, {255, 0, 0, 255}));
    dot->setPosition(11, 11);
    const auto inner = engine::renderToImage(target, *dot, 8, 8, {{10, 10}, {4, 4}});
    EXPECT_EQ(inner->pixel(0, 0), 0u);
    EXPECT_EQ(inner->pixel(3, 4), packed({255, 0, 0, 255}));
    EXPECT_EQ(inner->pixel(4, 4), 0u);
    EXPECT_EQ(target.readFrame()->pixel(2, 2), packed({10, 20, 30, 255}));
}

} // namespace
