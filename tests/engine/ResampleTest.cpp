// Filtering a picture once for the pixels it covers: the copy holds what linear filtering of
// the picture gives at each pixel centre, and a worker reads only the texels it needs.
#include "Resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using engine::Image;
using engine::UprightQuad;

// Positions are in screen pixels and u, v are fractions of the whole picture. Nothing orders the
// corners, so u0 = 1 with u1 = 0 gives a mirrored quad.
UprightQuad quadOver(float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                     float v1) {
    UprightQuad quad;
    quad.x0 = x0, quad.y0 = y0, quad.x1 = x1, quad.y1 = y1;
    quad.u0 = u0, quad.v0 = v0, quad.u1 = u1, quad.v1 = v1;
    return quad;
}

// Filtering as a GPU does (edges clamped), in floating point.
float filtered(const Image& image, float u, float v, int channel) {
    // Texel centres lie at half steps, hence the - 0.5: for a width of 40, u = 0.5 gives x = 19.5,
    // an even mix of texels 19 and 20.
    const float x = u * float(image.width) - 0.5f, y = v * float(image.height) - 0.5f;
    // floor, not a plain cast, keeps the weights within 0 to 1 left of the first centre: x = -0.1
    // gives i = -1 and wx = 0.9, where truncation would give 0 and -0.1.
    const int i = int(std::floor(x)), j = int(std::floor(y));
    const float wx = x - float(i), wy = y - float(j);
    const auto at = [&](int a, int b) {
        // Clamping goes by the full picture size, not the stored box, so the rim of a sparse
        // picture's box blends with transparent texels instead of repeating its own.
        a = std::clamp(a, 0, image.width - 1), b = std::clamp(b, 0, image.height - 1);
        const std::uint8_t* texel = image.texel(a, b);
        return texel ? float(texel[channel]) : 0.0f;
    };
    const float upper = at(i, j) + (at(i + 1, j) - at(i, j)) * wx;
    const float lower = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * wx;
    return upper + (lower - upper) * wy;
}

TEST(Resample, EachTexelIsThePictureFilteredAtItsPixelCentre) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(3);
    auto picture = engine::blankImage(40, 30);
    for (auto& byte : picture->rgba)
        byte = std::uint8_t(random());
    // A sparse one keeping its visible part alone (texels outside read as transparent).
    auto sparse = engine::blankImage(40, 30);
    sparse->storedBox = engine::PixelBox{10, 5, 12, 9};
    sparse->rgba.assign(12 * 9 * 4, 0);
    for (auto& byte : sparse->rgba)
        byte = std::uint8_t(random());
    // The last four numbers are the block of pixels to fill, in whole screen pixels; the quad
    // itself may start between pixels or off the screen.
    const struct {
        const char* what;
        std::shared_ptr<Image> image;
        UprightQuad quad;
        int left, top, columns, rows;
    } cases[] = {
        {"widened", picture, quadOver(3.5f, 2.25f, 103.5f, 77.25f, 0, 0, 1, 1), 4, 2, 100, 75},
        {"part of it, squeezed", picture, quadOver(10, 10, 40, 30, 0.25f, 0.1f, 0.9f, 0.8f), 10, 10,
         30, 20},
        {"mirrored, reaching past the screen", picture, quadOver(-20.3f, 5, 70.7f, 60, 1, 0, 0, 1),
         0, 5, 70, 55},
        {"cut to its stored box", sparse, quadOver(0, 0, 120, 90, 0, 0, 1, 1), 0, 0, 120, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto source =
            engine::resampleSourceOf(*c.image, c.quad, c.left, c.top, c.columns, c.rows);
        EXPECT_LE(source.rgba.size(), c.image->rgba.size());
        // Only the cut-out source is passed on, not the picture, so a needed texel left out of it
        // shows up as a difference below.
        const auto copy =
            engine::resampleForPixels(source, c.quad, c.left, c.top, c.columns, c.rows);
        // Fatal checks, since the loops below index the copy by these sizes.
        ASSERT_EQ(copy->width, c.columns);
        ASSERT_EQ(copy->height, c.rows);
        ASSERT_NE(copy->measuredCoverage(), nullptr);
        float worst = 0;
        for (int j = 0; j < c.rows; ++j)
            for (int i = 0; i < c.columns; ++i) {
                // In the widened case pixel 4 has its centre at 4.5, so u = (4.5 - 3.5) / 100 =
                // 0.01, which filtered() turns into x = -0.1, a clamped edge.
                const float cx = float(c.left + i) + 0.5f, cy = float(c.top + j) + 0.5f;
                const float u = c.quad.u0 + (cx - c.quad.x0) / (c.quad.x1 - c.quad.x0) *
                                                (c.quad.u1 - c.quad.u0);
                const float v = c.quad.v0 + (cy - c.quad.y0) / (c.quad.y1 - c.quad.y0) *
                                                (c.quad.v1 - c.quad.v0);
                for (int k = 0; k < 4; ++k)
                    worst = std::max(worst, std::fabs(float(copy->texel(i, j)[k]) -
                                                      filtered(*c.image, u, v, k)));
            }
        // Rounding alone: the whole level nearest.
        EXPECT_LE(worst, 0.501f);
    }
}

} // namespace
