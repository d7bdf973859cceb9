// The CPU image target: triangles are filled pixel by pixel at the pixels' centres, with the
// same coverage rule and texel choice as the one-pixel target, so both agree where they meet.
// Pixels stay premultiplied floats until they are read, so a soft edge keeps its colours
// exactly however small its alpha.
#include "engine/ImageTarget.h"

#include "CpuPixels.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

enum class Mix { Over, Add, Modulate, Multiply, Composed };

Mix mixFor(BlendFunc& blend) {
    if (blend == BlendFunc{})
        return Mix::Over;
    if (blend == BlendFunc{kGlSrcAlpha, kGlOne})
        return Mix::Add;
    if (blend == BlendFunc{kGlZero, kGlSrcColor} || blend == BlendFunc{kGlDstColor, kGlZero})
        return Mix::Modulate;
    if (blend == BlendFunc{kGlDstColor, kGlOneMinusSrcAlpha})
        return Mix::Multiply;
    const Rgba probe{};
    if (glBlendFactor(blend.source, probe, probe, 0) < 0 ||
        glBlendFactor(blend.destination, probe, probe, 0) < 0) // not factors: as the window does
        return blend.destination == kGlOne ? Mix::Add : Mix::Over;
    // A straight source weighed by its own alpha is its premultiplied self.
    if (blend.source == kGlSrcAlpha)
        blend.source = kGlOne;
    return Mix::Composed;
}

// Blends the straight source `s` into the premultiplied pixel `d`.
void blendPixel(float* d, const Rgba& s, Mix mix, BlendFunc blend) {
    const float sa = s[3];
    switch (mix) {
    case Mix::Over:
        for (int c = 0; c < 3; ++c)
            d[c] = s[c] * sa + d[c] * (1 - sa);
        d[3] = sa + d[3] * (1 - sa);
        return;
    case Mix::Add:
        for (int c = 0; c < 3; ++c)
            d[c] = std::min(1.0f, s[c] * sa + d[c]);
        return;
    case Mix::Modulate:
        for (int c = 0; c < 3; ++c)
            d[c] = s[c] * d[c];
        return;
    case Mix::Multiply:
        for (int c = 0; c < 3; ++c)
            d[c] = std::min(1.0f, s[c] * d[c] + d[c] * (1 - sa));
        return;
    case Mix::Composed: {
        const Rgba p{s[0] * sa, s[1] * sa, s[2] * sa, sa};
        const Rgba before{d[0], d[1], d[2], d[3]};
        for (int c = 0; c < 4; ++c)
            d[c] = std::clamp(p[c] * glBlendFactor(blend.source, p, before, c) +
                                  before[c] * glBlendFactor(blend.destination, p, before, c),
                              0.0f, 1.0f);
        return;
    }
    }
}

} // namespace

ImageTarget::ImageTarget(int pixelWidth, int pixelHeight, Size designSize)
    : designSize_(designSize) {
    surfaces_.push_back(makeSurface(pixelWidth, pixelHeight, {{0, 0}, designSize}));
}

ImageTarget::Surface ImageTarget::makeSurface(int pixelWidth, int pixelHeight, Rect area) {
    Surface surface;
    surface.width = std::max(pixelWidth, 1);
    surface.height = std::max(pixelHeight, 1);
    surface.area = area;
    surface.pixels.assign(std::size_t(surface.width) * surface.height * 4, 0.0f);
    return surface;
}

void ImageTarget::setDesignSize(Size designSize) {
    designSize_ = designSize;
    surfaces_.front().area = {{0, 0}, designSize};
}

void ImageTarget::beginFrame(Color4 clear) {
    if (surfaces_.size() == 1)
        stats_ = {};
    const float a = clear.a / 255.0f;
    const Rgba premultiplied{clear.r / 255.0f * a, clear.g / 255.0f * a, clear.b / 255.0f * a, a};
    std::vector<float>& pixels = surfaces_.back().pixels;
    for (std::size_t at = 0; at < pixels.size(); at += 4)
        std::copy(premultiplied.begin(), premultiplied.end(), pixels.begin() + at);
}

void ImageTarget::drawTriangles(const Image* image, const Vertex* vertices, std::size_t vertexCount,
                                const int* indices, std::size_t indexCount, BlendFunc blend) {
    ++stats_.draws;
    if (!vertices)
        return;
    const Image* texture = image && !image->empty() ? image : nullptr;
    const std::size_t count = indices ? indexCount : vertexCount;
    stats_.quads += static_cast<int>(count / 3 + 1) / 2;
    for (std::size_t i = 0; i + 2 < count; i += 3) {
        const Vertex* corner[3];
        bool valid = true;
        for (int k = 0; k < 3 && valid; ++k) {
            const std::size_t index =
                indices ? static_cast<std::size_t>(indices[i + k]) : i + k; // negative: huge
            valid = index < vertexCount;
            corner[k] = valid ? &vertices[index] : nullptr;
        }
        if (valid)
            fillTriangle(surfaces_.back(), texture, corner, blend);
    }
}

void ImageTarget::fillTriangle(Surface& surface, const Image* image, const Vertex* corner[3],
                               BlendFunc blend) {
    Vec2 a = corner[0]->position, b = corner[1]->position, c = corner[2]->position;
    float area = cross(b - a, c - a);
    if (area == 0 || surface.area.size.width <= 0 || surface.area.size.height <= 0)
        return;
    if (area < 0) { // wind it anticlockwise
        std::swap(corner[1], corner[2]);
        std::swap(b, c);
        area = -area;
    }
    const Mix mix = mixFor(blend);
    const float left = surface.area.minX(), top = surface.area.maxY();
    const float pointsPerPixelX = surface.area.size.width / surface.width;
    const float pointsPerPixelY = surface.area.size.height / surface.height;

    // The pixels whose centres may lie inside.
    const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const float minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    auto clampedColumn = [&](float x) {
        return static_cast<int>(std::clamp((x - left) / pointsPerPixelX - 0.5f, -1.0f,
                                           static_cast<float>(surface.width)));
    };
    auto clampedRow = [&](float y) {
        return static_cast<int>(std::clamp((top - y) / pointsPerPixelY - 0.5f, -1.0f,
                                           static_cast<float>(surface.height)));
    };
    const int firstColumn = std::max(0, clampedColumn(minX) - 1);
    const int lastColumn = std::min(surface.width - 1, clampedColumn(maxX) + 1);
    const int firstRow = std::max(0, clampedRow(maxY) - 1);
    const int lastRow = std::min(surface.height - 1, clampedRow(minY) + 1);

    const Color4 ca = corner[0]->color, cb = corner[1]->color, cc = corner[2]->color;
    const bool evenColour = ca == cb && cb == cc;
    const Vec2 ta = corner[0]->texCoord, tb = corner[1]->texCoord, tc = corner[2]->texCoord;
    const float inverseArea = 1.0f / area;
    for (int row = firstRow; row <= lastRow; ++row) {
        const float y = top - (row + 0.5f) * pointsPerPixelY;
        float* pixel = &surface.pixels[(std::size_t(row) * surface.width + firstColumn) * 4];
        for (int column = firstColumn; column <= lastColumn; ++column, pixel += 4) {
            const Vec2 s{left + (column + 0.5f) * pointsPerPixelX, y};
            const float eA = cross(c - b, s - b); // the edge facing a, and so on
            const float eB = cross(a - c, s - c);
            const float eC = cross(b - a, s - a);
            if (!covers(eA, b, c) || !covers(eB, c, a) || !covers(eC, a, b))
                continue;
            const float wA = eA * inverseArea, wB = eB * inverseArea, wC = eC * inverseArea;
            auto mixed = [&](float va, float vb, float vc) { return va * wA + vb * wB + vc * wC; };
            Rgba source = evenColour
                              ? Rgba{ca.r / 255.0f, ca.g / 255.0f, ca.b / 255.0f, ca.a / 255.0f}
                              : Rgba{mixed(ca.r, cb.r, cc.r) / 255, mixed(ca.g, cb.g, cc.g) / 255,
                                     mixed(ca.b, cb.b, cc.b) / 255, mixed(ca.a, cb.a, cc.a) / 255};
            if (image) {
                const Rgba t =
                    nearestTexel(*image, mixed(ta.x, tb.x, tc.x), mixed(ta.y, tb.y, tc.y));
                for (int ch = 0; ch < 4; ++ch)
                    source[ch] *= t[ch];
            }
            blendPixel(pixel, source, mix, blend);
        }
    }
}

void ImageTarget::fillScreen(Color4 color) {
    ++stats_.draws;
    const Rgba source{color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
    std::vector<float>& pixels = surfaces_.back().pixels;
    for (std::size_t at = 0; at < pixels.size(); at += 4)
        blendPixel(&pixels[at], source, Mix::Over, {});
}

void ImageTarget::beginTarget(int pixelWidth, int pixelHeight, Rect designArea) {
    surfaces_.push_back(makeSurface(pixelWidth, pixelHeight, designArea));
}

std::shared_ptr<Image> ImageTarget::endTarget() {
    if (surfaces_.size() < 2)
        return blankImage(0, 0);
    std::shared_ptr<Image> image = straight(surfaces_.back());
    surfaces_.pop_back();
    return image;
}

std::shared_ptr<Image> ImageTarget::readFrame() {
    return straight(surfaces_.front());
}

std::shared_ptr<Image> ImageTarget::straight(const Surface& surface) {
    std::shared_ptr<Image> image = blankImage(surface.width, surface.height);
    auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    for (std::size_t at = 0; at < surface.pixels.size(); at += 4) {
        const float* p = &surface.pixels[at];
        const std::uint8_t alpha = byte(p[3]);
        if (alpha == 0)
            continue;
        for (int c = 0; c < 3; ++c)
            image->rgba[at + c] = byte(p[c] / p[3]);
        image->rgba[at + 3] = alpha;
    }
    return image;
}

} // namespace engine
