// The one-pixel CPU target: each triangle is tested against the sample point alone, so a
// pixel test costs a few multiplications per triangle and one texel read. Blending follows
// what SDL does with our blend functions, so the pixel matches the window's drawing.
#include "engine/OnePixelTarget.h"

#include "CpuPixels.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Converts the running float pixel to bytes without changing it, so it can be read in the middle
// of a frame.
Color4 OnePixelTarget::pixel() const {
    auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    // Blending over a clear pixel leaves premultiplied colour; like every off-screen target
    // of the engine, hand back straight alpha (nothing where alpha is 0).
    const std::uint8_t a = byte(pixel_[3]);
    if (a == 0)
        return {0, 0, 0, 0};
    // Divides by the rounded alpha, the one handed back. A stored colour of 0.25 under alpha 0.5
    // gives a = 128, k about 1.99 and a byte of 127, about half brightness.
    const float k = 255.0f / a;
    return {byte(pixel_[0] * k), byte(pixel_[1] * k), byte(pixel_[2] * k), a};
}

// Starts from the clear colour, with the counters at zero and any target left open by the last
// frame forgotten.
void OnePixelTarget::beginFrame(Color4 clear) {
    pixel_ = {clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, clear.a / 255.0f};
    nested_.clear();
    stats_ = {};
}

void OnePixelTarget::drawTriangles(const Image* image, const Vertex* vertices,
                                   std::size_t vertexCount, const int* indices,
                                   std::size_t indexCount, BlendFunc blendFunc) {
    // Counted before any test, so a draw that misses the sample point or goes to a nested target
    // still shows in the stats.
    ++stats_.draws;
    // While a nested target is open its drawing must not reach the frame's pixel, and endTarget
    // hands back a blank picture anyway.
    if (!nested_.empty())
        return;
    const bool textured = image && !image->empty();
    const std::size_t count = indices ? indexCount : vertexCount;
    // Without indices the vertices are taken three by three. One or two left over at the end are
    // ignored, and i + 2 < count avoids the unsigned wrap that count - 2 would suffer on a short
    // list.
    for (std::size_t i = 0; i + 2 < count; i += 3) {
        const Vertex* corner[3];
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
            // A negative index becomes a huge unsigned number here, so the one comparison below
            // refuses it too.
            const std::size_t index = indices ? static_cast<std::size_t>(indices[i + k]) : i + k;
            valid = valid && index < vertexCount;
            corner[k] = valid ? &vertices[index] : nullptr;
        }
        if (!valid)
            continue;
        const Vec2 a = corner[0]->position, s = samplePoint_;
        Vec2 b = corner[1]->position, c = corner[2]->position;
        float area = cross(b - a, c - a);
        // A triangle without area covers nothing and would divide by zero in the weights.
        if (area == 0)
            continue;
        // Corners and positions are swapped together, because colours and texture coordinates are
        // later read through `corner`.
        if (area < 0) { // wind it anticlockwise
            std::swap(corner[1], corner[2]);
            std::swap(b, c);
            area = -area;
        }
        // Each edge value is twice the area of the triangle that edge makes with the sample point,
        // so the three sum to `area`. For a (0,0), b (4,0), c (0,4) and the point (1,1) they are
        // 8, 4 and 4 of 16: weights 0.5, 0.25 and 0.25.
        const float eA = cross(c - b, s - b); // the edge facing a, and so on
        const float eB = cross(a - c, s - c);
        const float eC = cross(b - a, s - a);
        if (!covers(eA, b, c) || !covers(eB, c, a) || !covers(eC, a, b))
            continue;
        const float wA = eA / area, wB = eB / area, wC = eC / area;
        auto mix = [&](float va, float vb, float vc) { return va * wA + vb * wB + vc * wC; };
        Rgba source{mix(corner[0]->color.r, corner[1]->color.r, corner[2]->color.r) / 255,
                    mix(corner[0]->color.g, corner[1]->color.g, corner[2]->color.g) / 255,
                    mix(corner[0]->color.b, corner[1]->color.b, corner[2]->color.b) / 255,
                    mix(corner[0]->color.a, corner[1]->color.a, corner[2]->color.a) / 255};
        if (textured) {
            const Rgba t = nearestTexel(
                *image, mix(corner[0]->texCoord.x, corner[1]->texCoord.x, corner[2]->texCoord.x),
                mix(corner[0]->texCoord.y, corner[1]->texCoord.y, corner[2]->texCoord.y));
            for (int ch = 0; ch < 4; ++ch)
                source[ch] *= t[ch];
        }
        // Triangles blend in list order, so overlapping ones in one call build up on each other.
        blend(source, blendFunc);
    }
}

void OnePixelTarget::fillScreen(Color4 color) {
    ++stats_.draws;
    if (nested_.empty())
        blend({color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f}, {});
}

// Takes straight colour from 0 to 1 and updates pixel_ in place. A negative factor from
// glBlendFactor marks a function that cannot be composed; channel 0 serves as the probe.
void OnePixelTarget::blend(const Rgba& src, BlendFunc func) {
    const BlendFunc additive{kGlSrcAlpha, kGlOne};
    const bool composable = glBlendFactor(func.source, src, pixel_, 0) >= 0 &&
                            glBlendFactor(func.destination, src, pixel_, 0) >= 0;
    if (!composable) // the window draws what it cannot compose as additive or plain blending
        func = func.destination == kGlOne ? additive : BlendFunc{};
    Rgba& dst = pixel_;
    const float sa = src[3];
    if (func == BlendFunc{}) {
        for (int c = 0; c < 3; ++c)
            dst[c] = src[c] * sa + dst[c] * (1 - sa);
        // Alpha builds up too: 0.5 over 0.5 gives 0.75.
        dst[3] = sa + dst[3] * (1 - sa);
    } else if (func == additive) {
        // Adding, modulating and multiplying write the three colours alone and leave the pixel's
        // alpha as it was.
        for (int c = 0; c < 3; ++c)
            dst[c] = std::min(1.0f, src[c] * sa + dst[c]);
    } else if (func == BlendFunc{kGlZero, kGlSrcColor} ||
               func == BlendFunc{kGlDstColor, kGlZero}) { // modulate
        for (int c = 0; c < 3; ++c)
            dst[c] = src[c] * dst[c];
    } else if (func == BlendFunc{kGlDstColor, kGlOneMinusSrcAlpha}) { // multiply
        for (int c = 0; c < 3; ++c)
            dst[c] = std::min(1.0f, src[c] * dst[c] + dst[c] * (1 - sa));
    } else if (func == BlendFunc{kGlOne, kGlZero}) { // replace
        dst = src;
    } else {
        // Factors may depend on the destination, so they are taken from a copy; otherwise a
        // channel already written would change those after it.
        const Rgba before = dst;
        for (int c = 0; c < 4; ++c)
            dst[c] = std::clamp(src[c] * glBlendFactor(func.source, src, before, c) +
                                    before[c] * glBlendFactor(func.destination, src, before, c),
                                0.0f, 1.0f);
    }
}

// Only the size is remembered, so that endTarget can return a picture of the right dimensions.
// Calls nest, last opened first closed.
void OnePixelTarget::beginTarget(int pixelWidth, int pixelHeight, Rect designArea) {
    (void)designArea;
    nested_.emplace_back(pixelWidth, pixelHeight);
}

std::shared_ptr<Image> OnePixelTarget::endTarget() {
    if (nested_.empty())
        return blankImage(0, 0);
    // Copied out, since pop_back destroys the entry.
    const auto [width, height] = nested_.back();
    nested_.pop_back();
    return blankImage(width, height);
}

// A new 1 × 1 picture holding the same straight-alpha bytes as pixel().
std::shared_ptr<Image> OnePixelTarget::readFrame() {
    auto image = std::make_shared<Image>();
    image->width = image->height = 1;
    const Color4 p = pixel();
    image->rgba = {p.r, p.g, p.b, p.a};
    return image;
}

} // namespace engine
