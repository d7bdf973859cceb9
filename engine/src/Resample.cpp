// Filtering a picture once at the pixels it is drawn on; see Resample.h.
#include "Resample.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

// Copies out only the texels that resampleForPixels() will read, so both calls must be given the
// same quad and pixel box: a texel left out here reads as transparent black there.
ResampleSource resampleSourceOf(const Image& image, const UprightQuad& quad, int left, int top,
                                int columns, int rows) {
    ResampleSource source{image.width, image.height, {}, {}};
    // The texels filtering reads between the first and the last pixel centre along an axis
    // (the mapping is linear, so those are the ends), a texel wider each side.
    const auto reach = [](int from, int count, float p0, float p1, float t0, float t1, int side) {
        const auto at = [&](float centre) {
            return (t0 + (centre - p0) / (p1 - p0) * (t1 - t0)) * float(side) - 0.5f;
        };
        // A mirrored quad runs its texture coordinates backwards, so b can be less than a; the min
        // and max below put them in order.
        const float a = at(float(from) + 0.5f), b = at(float(from + count) - 0.5f);
        const int low = std::clamp(int(std::floor(std::min(a, b))) - 1, 0, side - 1);
        // Filtering reads floor and floor + 1, so + 2 leaves one spare texel for rounding. With
        // centres at texels 9.5 and 19.5 in a side of 100, low is 8, high is 21 and the half-open
        // result is {8, 22}.
        const int high = std::clamp(int(std::floor(std::max(a, b))) + 2, 0, side - 1);
        return std::pair<int, int>{low, high + 1};
    };
    if (columns <= 0 || rows <= 0 || image.empty())
        return source;
    const auto [x0, x1] = reach(left, columns, quad.x0, quad.x1, quad.u0, quad.u1, image.width);
    const auto [y0, y1] = reach(top, rows, quad.y0, quad.y1, quad.v0, quad.v1, image.height);
    const PixelBox held = image.stored();
    // The picture may store less than its full size, so the range is cut to what it holds; both
    // boxes are in whole-picture texels.
    const int l = std::max(x0, held.x), r = std::min(x1, held.x + held.width);
    const int t = std::max(y0, held.y), b = std::min(y1, held.y + held.height);
    if (r <= l || b <= t)
        return source;
    source.stored = {l, t, r - l, b - t};
    source.rgba.resize(std::size_t(r - l) * std::size_t(b - t) * 4);
    // Rows are packed with no gap, r - l texels each, which is the stride the lookup in
    // resampleForPixels() uses.
    for (int y = t; y < b; ++y)
        std::copy_n(image.texel(l, y), std::size_t(r - l) * 4,
                    &source.rgba[std::size_t(y - t) * std::size_t(r - l) * 4]);
    return source;
}

std::shared_ptr<Image> resampleForPixels(const ResampleSource& source, const UprightQuad& quad,
                                         int left, int top, int columns, int rows) {
    auto out = blankImage(columns, rows);
    if (columns <= 0 || rows <= 0 || source.width <= 0 || source.height <= 0)
        return out;
    // Where each pixel centre falls among the source's texels along one axis: the two texels
    // linear filtering reads (clamped to the edge) and the weight of the second.
    struct Tap {
        int first, second;
        float weight;
    };
    // p0 and p1 must differ, as their difference is the divisor. Four texels drawn over pixels 0
    // to 2 give centre 0.5 the position 0.25 * 4 - 0.5 = 0.5: texels 0 and 1, weight 0.5.
    const auto taps = [](int count, int from, float p0, float p1, float t0, float t1, int side) {
        std::vector<Tap> out(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k) {
            const float centre = float(from + k) + 0.5f;
            const float t = t0 + (centre - p0) / (p1 - p0) * (t1 - t0);
            const float texel = t * float(side) - 0.5f;
            // Floor, not truncation, keeps the weight from going negative: position -0.25 gives -1
            // and 0.75, and both texels clamp to 0, leaving the edge colour unchanged.
            const float below = std::floor(texel);
            const int i = int(below);
            out[size_t(k)] = {std::clamp(i, 0, side - 1), std::clamp(i + 1, 0, side - 1),
                              texel - below};
        }
        return out;
    };
    // The quad is upright, so columns and rows map independently, and each axis is worked out once
    // rather than for every pixel.
    const std::vector<Tap> across =
        taps(columns, left, quad.x0, quad.x1, quad.u0, quad.u1, source.width);
    const std::vector<Tap> down =
        taps(rows, top, quad.y0, quad.y1, quad.v0, quad.v1, source.height);
    const PixelBox& held = source.stored;
    static const std::uint8_t kClear[4] = {0, 0, 0, 0};
    const auto texel = [&](int x, int y) -> const std::uint8_t* {
        // Taps are already clamped to the picture, so this catches texels inside it that the copy
        // does not hold.
        if (x < held.x || y < held.y || x >= held.x + held.width || y >= held.y + held.height)
            return kClear;
        return &source.rgba[(size_t(y - held.y) * size_t(held.width) + size_t(x - held.x)) * 4];
    };
    for (int j = 0; j < rows; ++j) {
        const Tap& row = down[size_t(j)];
        std::uint8_t* line = &out->rgba[size_t(j) * size_t(columns) * 4];
        for (int i = 0; i < columns; ++i) {
            const Tap& column = across[size_t(i)];
            const std::uint8_t* a = texel(column.first, row.first);
            const std::uint8_t* b = texel(column.second, row.first);
            const std::uint8_t* c = texel(column.first, row.second);
            const std::uint8_t* d = texel(column.second, row.second);
            const float wx = column.weight, wy = row.weight;
            for (int k = 0; k < 4; ++k) {
                // Blends across both rows, then down between them. Values 0, 100 over 100, 200
                // with both weights 0.5 give 50 and 150, then 100. Weights within 0 to 1 keep the
                // result in byte range.
                const float upper = float(a[k]) + (float(b[k]) - float(a[k])) * wx;
                const float lower = float(c[k]) + (float(d[k]) - float(c[k])) * wx;
                line[size_t(i) * 4 + size_t(k)] =
                    std::uint8_t(std::lround(upper + (lower - upper) * wy));
            }
        }
    }
    // Must come after the last pixel is written, since it measures the finished texels.
    measureCoverage(*out);
    return out;
}

} // namespace engine
