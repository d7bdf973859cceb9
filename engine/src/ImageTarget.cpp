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

// Rasterises coloured and textured triangles into a stack of float surfaces. The bottom surface is
// the frame and the last one receives the drawing; beginTarget pushes an off-screen surface, and
// endTarget pops it and returns it as an 8-bit straight-alpha image. drawTriangles tries the
// upright-rectangle path first and otherwise fills triangle by triangle. Both paths turn the blend
// function into a Mix once per shape, so blendPixel need not work it out for each pixel.
enum class Mix { Over, Add, Modulate, Multiply, Copy, WeighByDestination, Composed };

// May rewrite the caller's blend, and Composed relies on the rewritten factors, so pass the same
// variable on to blendPixel afterwards. The named pairs are tested before the source factor is
// rewritten, since Add is recognised by its kGlSrcAlpha.
Mix mixFor(BlendFunc& blend) {
    if (blend == BlendFunc{})
        return Mix::Over;
    if (blend == BlendFunc{kGlSrcAlpha, kGlOne})
        return Mix::Add;
    // Both pairs come to source times destination: one weighs the destination by the source, the
    // other the source by the destination.
    if (blend == BlendFunc{kGlZero, kGlSrcColor} || blend == BlendFunc{kGlDstColor, kGlZero})
        return Mix::Modulate;
    if (blend == BlendFunc{kGlDstColor, kGlOneMinusSrcAlpha})
        return Mix::Multiply;
    // The probe's colours do not matter here; the calls just ask whether each factor is known,
    // which a negative result denies.
    const Rgba probe{};
    if (glBlendFactor(blend.source, probe, probe, 0) < 0 ||
        glBlendFactor(blend.destination, probe, probe, 0) < 0) // not factors: as the window does
        return blend.destination == kGlOne ? Mix::Add : Mix::Over;
    // A straight source weighed by its own alpha is its premultiplied self.
    if (blend.source == kGlSrcAlpha)
        blend.source = kGlOne;
    // The two steps of a mask cut, spelled out as they are drawn the most.
    if (blend == BlendFunc{kGlOne, kGlZero})
        return Mix::Copy;
    if (blend == BlendFunc{kGlDstAlpha, kGlZero})
        return Mix::WeighByDestination;
    // Any other valid pair is worked out factor by factor in blendPixel, the slowest route.
    return Mix::Composed;
}

// Blends the straight source `s` into the premultiplied pixel `d`.
void blendPixel(float* d, const Rgba& s, Mix mix, BlendFunc blend) {
    const float sa = s[3];
    switch (mix) {
    // For a source channel of 1 at alpha 0.5 over a stored 0.2, the result is 0.5 + 0.1 = 0.6.
    case Mix::Over:
        for (int c = 0; c < 3; ++c)
            d[c] = s[c] * sa + d[c] * (1 - sa);
        d[3] = sa + d[3] * (1 - sa);
        return;
    // The destination's alpha stays as it was, here and in Modulate and Multiply; just the colours
    // change.
    case Mix::Add:
        for (int c = 0; c < 3; ++c)
            d[c] = std::min(1.0f, s[c] * sa + d[c]);
        return;
    case Mix::Modulate:
        for (int c = 0; c < 3; ++c)
            d[c] = s[c] * d[c];
        return;
    case Mix::Multiply:
        // The source is not weighed by its alpha here, so the sum can pass 1: source 1 at alpha
        // 0.5 on a stored 1 gives 1.5, cut to 1.
        for (int c = 0; c < 3; ++c)
            d[c] = std::min(1.0f, s[c] * d[c] + d[c] * (1 - sa));
        return;
    case Mix::Copy:
        for (int c = 0; c < 3; ++c)
            d[c] = s[c] * sa;
        d[3] = sa;
        return;
    case Mix::WeighByDestination: {
        // One factor serves colour and alpha, which keeps the result premultiplied. It is taken
        // before d[3] is overwritten.
        const float k = sa * d[3];
        for (int c = 0; c < 3; ++c)
            d[c] = s[c] * k;
        d[3] = k;
        return;
    }
    case Mix::Composed: {
        // The factors expect a premultiplied source, in line with mixFor having turned kGlSrcAlpha
        // into kGlOne; using the straight source here would lose that alpha.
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

// This first surface is never popped, so front() and back() are valid for the target's whole life.
ImageTarget::ImageTarget(int pixelWidth, int pixelHeight, Size designSize)
    : designSize_(designSize) {
    surfaces_.push_back(makeSurface(pixelWidth, pixelHeight, {{0, 0}, designSize}));
}

ImageTarget::Surface ImageTarget::makeSurface(int pixelWidth, int pixelHeight, Rect area) {
    Surface surface;
    // At least one pixel each way, because the fill code divides the area by these counts.
    surface.width = std::max(pixelWidth, 1);
    surface.height = std::max(pixelHeight, 1);
    surface.area = area;
    // Four floats a pixel, all zero, which is transparent black. The cast comes first so that the
    // product is computed in size_t rather than int.
    surface.pixels.assign(std::size_t(surface.width) * surface.height * 4, 0.0f);
    return surface;
}

// Only the mapping from design points to the frame's pixels changes; its pixel count and contents
// stay, and open off-screen targets keep their own areas.
void ImageTarget::setDesignSize(Size designSize) {
    designSize_ = designSize;
    surfaces_.front().area = {{0, 0}, designSize};
}

void ImageTarget::beginFrame(Color4 clear) {
    // Clearing an off-screen target must not reset the counts, so draws made for targets add to
    // the frame's figures.
    if (surfaces_.size() == 1)
        stats_ = {};
    const float a = clear.a / 255.0f;
    const Rgba premultiplied{clear.r / 255.0f * a, clear.g / 255.0f * a, clear.b / 255.0f * a, a};
    // Clears the surface being drawn to, which is the off-screen one while a target is open. The
    // old pixels are replaced, not blended with.
    std::vector<float>& pixels = surfaces_.back().pixels;
    for (std::size_t at = 0; at < pixels.size(); at += 4)
        std::copy(premultiplied.begin(), premultiplied.end(), pixels.begin() + at);
}

void ImageTarget::drawTriangles(const Image* image, const Vertex* vertices, std::size_t vertexCount,
                                const int* indices, std::size_t indexCount, BlendFunc blend) {
    // Counted before the checks, so a call that ends up drawing nothing still counts as a draw.
    ++stats_.draws;
    if (!vertices)
        return;
    // An empty image is treated as none, and the triangles are filled with their vertex colours
    // alone.
    const Image* texture = image && !image->empty() ? image : nullptr;
    const std::size_t count = indices ? indexCount : vertexCount;
    // Pairs of triangles, rounded up: 6 indices are 2 triangles and 1 quad, 9 are 3 triangles and
    // 2 quads.
    stats_.quads += static_cast<int>(count / 3 + 1) / 2;
    // The fast path returns false only before it has touched a pixel, so falling through to the
    // triangles cannot blend anything twice.
    if (indices && vertexCount == 4 && indexCount == 6 &&
        fillUprightQuad(surfaces_.back(), texture, vertices, indices, blend))
        return;
    // One or two indices left over at the end are ignored.
    for (std::size_t i = 0; i + 2 < count; i += 3) {
        const Vertex* corner[3];
        bool valid = true;
        for (int k = 0; k < 3 && valid; ++k) {
            const std::size_t index =
                indices ? static_cast<std::size_t>(indices[i + k]) : i + k; // negative: huge
            valid = index < vertexCount;
            corner[k] = valid ? &vertices[index] : nullptr;
        }
        // An index out of range drops its own triangle; the ones after it are still drawn.
        if (valid)
            fillTriangle(surfaces_.back(), texture, corner, blend);
    }
}

void ImageTarget::fillTriangle(Surface& surface, const Image* image, const Vertex* corner[3],
                               BlendFunc blend) {
    Vec2 a = corner[0]->position, b = corner[1]->position, c = corner[2]->position;
    // Twice the signed area. Zero means the corners lie on one line, and it has to be turned away
    // before the division by area below.
    float area = cross(b - a, c - a);
    if (area == 0 || surface.area.size.width <= 0 || surface.area.size.height <= 0)
        return;
    if (area < 0) { // wind it anticlockwise
        // The corner pointers are swapped along with the positions because colours and texture
        // coordinates are read through them later. This reorders the caller's array.
        std::swap(corner[1], corner[2]);
        std::swap(b, c);
        area = -area;
    }
    const Mix mix = mixFor(blend);
    // Design y grows upwards while rows count downwards, so rows are measured from the area's top
    // edge.
    const float left = surface.area.minX(), top = surface.area.maxY();
    const float pointsPerPixelX = surface.area.size.width / surface.width;
    const float pointsPerPixelY = surface.area.size.height / surface.height;

    // The pixels whose centres may lie inside.
    const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const float minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    // Gives the column whose centre is near x: 3 points from the left at one point per pixel is
    // 2.5, cut to 2. The clamp comes before the cast because converting a float outside int's
    // range is undefined.
    auto clampedColumn = [&](float x) {
        return static_cast<int>(std::clamp((x - left) / pointsPerPixelX - 0.5f, -1.0f,
                                           static_cast<float>(surface.width)));
    };
    auto clampedRow = [&](float y) {
        return static_cast<int>(std::clamp((top - y) / pointsPerPixelY - 0.5f, -1.0f,
                                           static_cast<float>(surface.height)));
    };
    // One column or row is added on each side to make up for the truncation and rounding; the
    // coverage test decides the rest. For a left edge at 2.5 the scan starts at column 1.
    const int firstColumn = std::max(0, clampedColumn(minX) - 1);
    const int lastColumn = std::min(surface.width - 1, clampedColumn(maxX) + 1);
    // The highest y gives the first row, as rows run down.
    const int firstRow = std::max(0, clampedRow(maxY) - 1);
    const int lastRow = std::min(surface.height - 1, clampedRow(minY) + 1);

    const Color4 ca = corner[0]->color, cb = corner[1]->color, cc = corner[2]->color;
    // With equal corners the colour needs no interpolation, which also keeps rounding in the
    // weights out of it.
    const bool evenColour = ca == cb && cb == cc;
    const Vec2 ta = corner[0]->texCoord, tb = corner[1]->texCoord, tc = corner[2]->texCoord;
    const float inverseArea = 1.0f / area;
    for (int row = firstRow; row <= lastRow; ++row) {
        const float y = top - (row + 0.5f) * pointsPerPixelY;
        float* pixel = &surface.pixels[(std::size_t(row) * surface.width + firstColumn) * 4];
        for (int column = firstColumn; column <= lastColumn; ++column, pixel += 4) {
            const Vec2 s{left + (column + 0.5f) * pointsPerPixelX, y};
            // Each value is twice the area of the triangle that s forms with one edge, and is
            // positive when s lies inside that edge.
            const float eA = cross(c - b, s - b); // the edge facing a, and so on
            const float eB = cross(a - c, s - c);
            const float eC = cross(b - a, s - a);
            // The edge's end points are passed along with the value so that a centre exactly on an
            // edge can be judged by the edge's direction.
            if (!covers(eA, b, c) || !covers(eB, c, a) || !covers(eC, a, b))
                continue;
            // The three weights add up to 1 apart from rounding: with area 8 and eA 2, corner a
            // counts for 0.25.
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

// A picture neither turned nor skewed, as most are: its two triangles make an upright
// rectangle whose texels follow the columns and rows, so each column and row looks its texel
// up once. The pixels are the ones the two triangles would draw (left and bottom edges in).
bool ImageTarget::fillUprightQuad(Surface& surface, const Image* image, const Vertex* v,
                                  const int* indices, BlendFunc blend) {
    // Just this index order is accepted, since the checks below rely on which corners are
    // neighbours.
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (!std::equal(indices, indices + 6, kQuad))
        return false;
    // Corners in order round the rectangle: 0 → 1 along x, 1 → 2 along y, and so on.
    const bool alongX = v[0].position.y == v[1].position.y && v[1].position.x == v[2].position.x &&
                        v[2].position.y == v[3].position.y && v[3].position.x == v[0].position.x;
    // A flat rectangle would divide by zero when the texture coordinates are interpolated. It goes
    // to the triangle path, which skips it for having no area.
    if (!alongX || v[0].position.x == v[1].position.x || v[1].position.y == v[2].position.y)
        return false;
    // One colour is used for the whole rectangle, so corners that differ need the triangle path.
    for (int k = 1; k < 4; ++k)
        if (v[k].color != v[0].color)
            return false;
    // u may change only along x and t only along y; otherwise one lookup per column and per row
    // would not be enough.
    if (v[0].texCoord.y != v[1].texCoord.y || v[1].texCoord.x != v[2].texCoord.x ||
        v[2].texCoord.y != v[3].texCoord.y || v[3].texCoord.x != v[0].texCoord.x)
        return false;
    // True means handled: there is nowhere to draw, and the triangle path would draw nothing
    // either.
    if (surface.area.size.width <= 0 || surface.area.size.height <= 0)
        return true;

    const float x0 = v[0].position.x, x1 = v[1].position.x;
    const float y0 = v[1].position.y, y1 = v[2].position.y;
    const float u0 = v[0].texCoord.x, u1 = v[1].texCoord.x;
    const float t0 = v[1].texCoord.y, t1 = v[2].texCoord.y;
    const float left = surface.area.minX(), top = surface.area.maxY();
    const float pointsPerPixelX = surface.area.size.width / surface.width;
    const float pointsPerPixelY = surface.area.size.height / surface.height;
    // Coverage needs sorted bounds, but interpolation keeps the original ends so that a mirrored
    // picture stays mirrored. With x0 = 10, x1 = 0 and u from 0 to 1, x = 2.5 gives -7.5 / -10, so
    // u = 0.75.
    const float lowX = std::min(x0, x1), highX = std::max(x0, x1);
    const float lowY = std::min(y0, y1), highY = std::max(y0, y1);

    // The texel column of each pixel column inside (they follow one another), looked up once.
    std::vector<int>& columns = texelColumns_;
    columns.assign(surface.width, 0);
    // If no centre falls inside, these values leave the first column above the last and the row
    // loop paints nothing.
    int firstColumn = surface.width, lastColumn = -1;
    for (int column = 0; column < surface.width; ++column) {
        const float x = left + (column + 0.5f) * pointsPerPixelX;
        // The low edge is in and the high edge out, so of two rectangles sharing an edge only one
        // paints a centre lying on it.
        if (x < lowX || x >= highX)
            continue;
        firstColumn = std::min(firstColumn, column);
        lastColumn = column;
        const float u = u0 + (x - x0) / (x1 - x0) * (u1 - u0);
        if (image)
            columns[column] =
                std::clamp(static_cast<int>(std::floor(u * image->width)), 0, image->width - 1);
    }
    const Color4 c = v[0].color;
    const Rgba colour{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    const Mix mix = mixFor(blend);
    for (int row = 0; row < surface.height; ++row) {
        const float y = top - (row + 0.5f) * pointsPerPixelY;
        if (y < lowY || y >= highY)
            continue;
        const float t = t0 + (y - y0) / (y1 - y0) * (t1 - t0);
        // The floor is clamped because t = 1 would give the row just past the image: with a height
        // of 64, 64 becomes 63.
        const int texelRow = image ? std::clamp(static_cast<int>(std::floor(t * image->height)), 0,
                                                image->height - 1)
                                   : 0;
        float* pixel = &surface.pixels[(std::size_t(row) * surface.width + firstColumn) * 4];
        for (int column = firstColumn; column <= lastColumn; ++column, pixel += 4) {
            Rgba source = colour;
            if (image) {
                // A texel not stored is transparent black.
                const std::uint8_t* texel = image->texel(columns[column], texelRow);
                for (int ch = 0; ch < 4; ++ch)
                    source[ch] *= texel ? texel[ch] * (1.0f / 255.0f) : 0.0f;
            }
            blendPixel(pixel, source, mix, blend);
        }
    }
    return true;
}

// Blends over the whole current surface, whatever its design area. It counts as a draw but adds no
// quads.
void ImageTarget::fillScreen(Color4 color) {
    ++stats_.draws;
    const Rgba source{color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
    std::vector<float>& pixels = surfaces_.back().pixels;
    for (std::size_t at = 0; at < pixels.size(); at += 4)
        blendPixel(&pixels[at], source, Mix::Over, {});
}

// Drawing goes to the new surface until the matching endTarget. Targets may be nested, and
// designArea is the part of the design space stretched over its pixels.
void ImageTarget::beginTarget(int pixelWidth, int pixelHeight, Rect designArea) {
    surfaces_.push_back(makeSurface(pixelWidth, pixelHeight, designArea));
}

std::shared_ptr<Image> ImageTarget::endTarget() {
    // Without an open target there is only the frame, which must stay, so an empty image is
    // returned.
    if (surfaces_.size() < 2)
        return blankImage(0, 0);
    // Converted before the pop, which destroys the surface being read.
    std::shared_ptr<Image> image = straight(surfaces_.back());
    surfaces_.pop_back();
    return image;
}

// Reads the frame at the bottom of the stack even while an off-screen target is open.
std::shared_ptr<Image> ImageTarget::readFrame() {
    return straight(surfaces_.front());
}

std::shared_ptr<Image> ImageTarget::straight(const Surface& surface) {
    std::shared_ptr<Image> image = blankImage(surface.width, surface.height);
    // Rounds half up, as lround does for these non-negative values, at a fraction of its cost.
    auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f);
    };
    for (std::size_t at = 0; at < surface.pixels.size(); at += 4) {
        const float* p = &surface.pixels[at];
        const std::uint8_t alpha = byte(p[3]);
        // An alpha that rounds to 0 leaves the pixel as blankImage made it, and this also keeps
        // the division below away from zero.
        if (alpha == 0)
            continue;
        // Divides by the float alpha, not the rounded byte: a stored 0.25 at alpha 0.5 gives 0.5
        // and so byte 128. Additive drawing can leave a colour above its alpha, which byte() cuts
        // to 255.
        const float straighten = 1 / p[3];
        for (int c = 0; c < 3; ++c)
            image->rgba[at + c] = byte(p[c] * straighten);
        image->rgba[at + 3] = alpha;
    }
    return image;
}

} // namespace engine
