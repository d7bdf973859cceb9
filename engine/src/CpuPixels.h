// What the two CPU targets share: which triangle covers a point, the nearest texel under a
// texture coordinate and the GL blend factors on 0…1 floats.
#pragma once

#include "engine/Image.h"
#include "engine/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

using Rgba = std::array<float, 4>;

inline float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

/// Whether a point at signed distance `edge` from the edge `from` → `to` of an anticlockwise
/// triangle belongs to it: inside, or on a left or bottom edge, so that two triangles sharing
/// an edge never both cover a point on it.
inline bool covers(float edge, Vec2 from, Vec2 to) {
    if (edge > 0)
        return true;
    if (edge < 0)
        return false;
    const Vec2 d = to - from;
    return d.y < 0 || (d.y == 0 && d.x > 0);
}

/// The texel whose square holds (u, v) (v = 0 is the top row), edges clamped; straight RGBA.
inline Rgba nearestTexel(const Image& image, float u, float v) {
    const int x = std::clamp(static_cast<int>(std::floor(u * image.width)), 0, image.width - 1);
    const int y = std::clamp(static_cast<int>(std::floor(v * image.height)), 0, image.height - 1);
    const std::uint8_t* p = image.texel(x, y);
    if (!p)
        return {0, 0, 0, 0};
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

/// One GL blend factor for channel `c` (3 = alpha); -1 for a value that is not a factor.
inline float glBlendFactor(int gl, const Rgba& src, const Rgba& dst, int c) {
    switch (gl) {
    case kGlZero:
        return 0;
    case kGlOne:
        return 1;
    case kGlSrcColor:
        return src[c];
    case kGlOneMinusSrcColor:
        return 1 - src[c];
    case kGlSrcAlpha:
        return src[3];
    case kGlOneMinusSrcAlpha:
        return 1 - src[3];
    case kGlDstAlpha:
        return dst[3];
    case kGlOneMinusDstAlpha:
        return 1 - dst[3];
    case kGlDstColor:
        return dst[c];
    case kGlOneMinusDstColor:
        return 1 - dst[c];
    default:
        return -1;
    }
}

} // namespace engine
