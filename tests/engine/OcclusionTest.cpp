// Leaving out what later opaque pictures hide: the covers a quad makes hold only pixels it
// overwrites, and the parts a cut leaves draw every other pixel of the quad exactly once,
// with the texture coordinates the whole quad gives there.
#include "Occlusion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::UprightQuad;

// The texture range stays inside 0 to 1 and differs between u and v, so a cut that assumed a full
// picture or swapped the axes would give wrong coordinates. Mirroring makes u fall as x grows.
UprightQuad quadOver(float x0, float y0, float x1, float y1, bool mirrored = false) {
    UprightQuad quad;
    quad.x0 = x0, quad.y0 = y0, quad.x1 = x1, quad.y1 = y1;
    quad.u0 = mirrored ? 0.9f : 0.1f, quad.u1 = mirrored ? 0.1f : 0.9f;
    quad.v0 = 0.2f, quad.v1 = 0.7f;
    quad.color = {255, 200, 100, 255};
    return quad;
}

// Takes the extremes of the four corners, so their order doesn't matter. The range is half open: a
// point on an edge shared by two parts counts for one of them, which the exactly-once check relies
// on.
bool inside(const SDL_Vertex* part, float x, float y) {
    float x0 = part[0].position.x, x1 = x0, y0 = part[0].position.y, y1 = y0;
    for (int k = 1; k < 4; ++k) {
        x0 = std::min(x0, part[k].position.x), x1 = std::max(x1, part[k].position.x);
        y0 = std::min(y0, part[k].position.y), y1 = std::max(y1, part[k].position.y);
    }
    return x >= x0 && x < x1 && y >= y0 && y < y1;
}

TEST(Occlusion, PartsDrawEveryPixelNoCoverHidesOnceAtTheWholeQuadsCoordinates) {
    // The first quad's sides at 10.5 and 90.5 run through pixel centres: the centre at 10.5
    // belongs to the quad, the one at 90.5 doesn't. Other rows have covers that reach past the
    // quad or overlap each other.
    const struct {
        const char* what;
        UprightQuad quad;
        std::vector<SDL_Rect> covers;
    } cases[] = {
        {"a hole in the middle", quadOver(10.5f, 4.25f, 90.5f, 70.75f), {{30, 20, 20, 30}}},
        {"mirrored, a band across and a corner",
         quadOver(0, 0, 64, 48, true),
         {{-5, 10, 100, 8}, {50, 30, 40, 40}}},
        {"overlapping covers",
         quadOver(3.3f, 2.7f, 40.1f, 33.9f),
         {{5, 5, 10, 10}, {10, 8, 12, 20}}},
        {"all hidden", quadOver(2, 2, 30, 30), {{0, 0, 40, 40}}},
    };
    for (const auto& c : cases) {
        std::vector<SDL_Vertex> parts;
        // A fully hidden quad also counts as cut: the result is true and no pixel may be drawn.
        ASSERT_TRUE(engine::cutQuad(c.quad, c.covers, parts)) << c.what;
        ASSERT_EQ(parts.size() % 4, 0u) << c.what;
        // The sweep goes beyond the quads, so a part that spills outside its quad is caught too.
        for (float y = 0.5f; y < 100; y += 1)
            for (float x = 0.5f; x < 100; x += 1) {
                const bool inQuad =
                    x >= c.quad.x0 && x < c.quad.x1 && y >= c.quad.y0 && y < c.quad.y1;
                bool hidden = false;
                for (const SDL_Rect& cover : c.covers)
                    hidden = hidden || (x >= cover.x && x < cover.x + cover.w && y >= cover.y &&
                                        y < cover.y + cover.h);
                int drawn = 0;
                for (std::size_t first = 0; first < parts.size(); first += 4)
                    drawn += inside(&parts[first], x, y);
                ASSERT_EQ(drawn, inQuad && !hidden ? 1 : 0) << c.what << " at " << x << ", " << y;
            }
        // Corners must lie on the whole quad's linear ramp. In the first case a corner at x 30 has
        // kx = 19.5 / 80 ≈ 0.244, so u = 0.1 + 0.244 · 0.8 ≈ 0.295.
        for (const SDL_Vertex& corner : parts) {
            const float kx = (corner.position.x - c.quad.x0) / (c.quad.x1 - c.quad.x0);
            const float ky = (corner.position.y - c.quad.y0) / (c.quad.y1 - c.quad.y0);
            EXPECT_NEAR(corner.tex_coord.x, c.quad.u0 + kx * (c.quad.u1 - c.quad.u0), 1e-6f);
            EXPECT_NEAR(corner.tex_coord.y, c.quad.v0 + ky * (c.quad.v1 - c.quad.v0), 1e-6f);
        }
    }
    std::vector<SDL_Vertex> parts;
    // The quad ends at x 10, where the cover starts; touching edges are no overlap.
    EXPECT_FALSE(engine::cutQuad(quadOver(0, 0, 10, 10), {{10, 0, 5, 5}}, parts))
        << "a cover beside the quad leaves it whole";
}

// Covers keep a texel inside the opaque box and take only pixels whose centres lie there.
TEST(Occlusion, CoversHoldOnlyPixelsWhoseFilteredTexelsAreOpaque) {
    UprightQuad quad;
    // A 300 × 200 picture stretched by 1.25 and 1.04 and starting on a half pixel, so texels and
    // pixels don't line up.
    quad.x0 = 10.5f, quad.x1 = 10.5f + 300 * 1.25f, quad.y0 = 0, quad.y1 = 200 * 1.04f;
    quad.u0 = 0, quad.u1 = 1, quad.v0 = 0, quad.v1 = 1;
    std::vector<SDL_Rect> covers;
    engine::addCovers(quad, 300, 200, {{100, 50, 150, 120}, {0, 0, 20, 20}}, covers);
    ASSERT_EQ(covers.size(), 1u) << "the small box makes no cover";
    const SDL_Rect& c = covers[0];
    // Texel coordinates grow steadily with the pixel, so the outermost pixels stand for all those
    // between them.
    for (const int x : {c.x, c.x + c.w - 1})
        for (const int y : {c.y, c.y + c.h - 1}) {
            // The texel coordinate at the pixel's centre, and its linear filter's texels.
            const float u = (x + 0.5f - quad.x0) / 1.25f, v = (y + 0.5f) / 1.04f;
            // A linear filter at u blends texels floor(u − 0.5) and the next one. Both must lie in
            // the opaque box, which holds columns 100 to 249 and rows 50 to 169.
            EXPECT_GE(std::floor(u - 0.5f), 100);
            EXPECT_LE(std::floor(u - 0.5f) + 1, 249);
            EXPECT_GE(std::floor(v - 0.5f), 50);
            EXPECT_LE(std::floor(v - 0.5f) + 1, 169);
        }
    // Guards against covers that are correct but needlessly small. The box is 187.5 pixels wide;
    // columns 136 to 321, 186 in all, meet the texel rule, and the cover must be wider than 183.5.
    EXPECT_GT(c.w, 150 * 1.25f - 4);
    EXPECT_GT(c.h, 120 * 1.04f - 4);
}

} // namespace
