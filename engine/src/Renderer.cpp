// Drawing helpers shared by the nodes that show a single picture.
#include "engine/Renderer.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace engine {
namespace {

// Narrows one axis of a quad, from `low` (texture `texLow`) to `high` (texture `texHigh`), to
// the texels `first`…`last` (as fractions of the picture). False when nothing is left.
bool narrow(float& low, float& high, float& texLow, float& texHigh, float first, float last) {
    // A flat texture range shows the same texel line all along the axis, so there is nothing to
    // cut, and going on would divide by a zero texSpan.
    if (texLow == texHigh)
        return true;
    const bool rising = texLow < texHigh;
    const float from = std::max(std::min(texLow, texHigh), first);
    const float to = std::min(std::max(texLow, texHigh), last);
    if (to <= from)
        return false;
    const float span = high - low, texSpan = texHigh - texLow;
    // Keeps a mirrored picture mirrored. For a quad from 0 to 100 with texture 1 to 0, cut to
    // 0.25…0.5, the new texture ends are 0.5 and 0.25 and the quad runs from 50 to 75.
    const float newTexLow = rising ? from : to, newTexHigh = rising ? to : from;
    const float newLow = low + (newTexLow - texLow) / texSpan * span;
    const float newHigh = low + (newTexHigh - texLow) / texSpan * span;
    low = newLow;
    high = newHigh;
    texLow = newTexLow;
    texHigh = newTexHigh;
    return true;
}

} // namespace

Rect Renderer::visibleArea() const {
    // Stands for no limit. A quarter of the largest float keeps both the width, 2 × far, and the
    // right edge, -far + 2 × far, finite.
    const float far = std::numeric_limits<float>::max() / 4;
    return {{-far, -far}, {2 * far, 2 * far}};
}

// Cuts the quad down to the texels that can show, turns each remaining part into two triangles and
// sends them all in one drawTriangles call, unless their bounding box misses the visible area.
void drawImageQuad(Renderer& renderer, const Image* image, const Affine& world, Vec2 low, Vec2 high,
                   Vec2 texLow, Vec2 texHigh, Color4 color, BlendFunc blend) {
    // The parts to draw, as (low, high, texLow, texHigh): the whole, or the visible part.
    struct Part {
        Vec2 low, high, texLow, texHigh;
    };
    // Static so that its memory is reused from call to call, as with the two buffers below; calls
    // must therefore not overlap or come from several threads.
    static std::vector<Part> parts;
    parts.assign(1, {low, high, texLow, texHigh});
    // Leaving out transparent texels is right only when the blend gives them no effect; under
    // other blends the whole quad is drawn.
    if (alphaZeroDrawsNothing(blend)) {
        if (color.a == 0 && renderer.leavesOutInvisibleQuads())
            return;
        const Coverage* coverage = image && !image->empty() && renderer.drawsVisiblePartOf(*image)
                                       ? image->measuredCoverage()
                                       : nullptr;
        if (coverage) {
            const PixelBox& box = coverage->visible;
            if (box.empty())
                return;
            const float w = float(image->width), h = float(image->height);
            // Takes the part by value, as narrow() may already have changed x when y turns out
            // empty.
            const auto keep = [&](Part part, int left, int top, int right, int bottom) {
                if (narrow(part.low.x, part.high.x, part.texLow.x, part.texHigh.x, left / w,
                           right / w) &&
                    narrow(part.low.y, part.high.y, part.texLow.y, part.texHigh.y, top / h,
                           bottom / h))
                    parts.push_back(part);
            };
            const Part whole = parts.front();
            parts.clear();
            // Bands split the quad along their edges, which moves a turned picture's texels by
            // a rounding step: they are for upright ones.
            if (!coverage->drawInBands || world.b != 0 || world.c != 0) {
                // One box serves the whole picture here, so no inner seams arise when it is turned
                // or skewed.
                const PixelBox part = visibleAndATexelRound(*coverage, image->width, image->height);
                keep(whole, part.x, part.y, part.x + part.width, part.y + part.height);
            } else {
                // Band n starts at row n × kBandRows, and the last one is cut at the picture's
                // height. Bands with an empty span add no quad.
                for (std::size_t n = 0; n < coverage->bands.size(); ++n) {
                    const Coverage::Span& band = coverage->bands[n];
                    const int top = int(n) * Coverage::kBandRows;
                    if (band.last > band.first)
                        keep(whole, band.first, top, band.last,
                             std::min(top + Coverage::kBandRows, image->height));
                }
            }
            if (parts.empty())
                return;
        }
    }
    static std::vector<Vertex> quads;
    static std::vector<int> indices;
    quads.clear();
    indices.clear();
    for (const Part& part : parts) {
        // Indices count from the part's own first corner: the second part starts at 4 and gives 4,
        // 5, 6 and 4, 6, 7.
        const int first = static_cast<int>(quads.size());
        quads.push_back({world.apply(part.low), color, part.texLow});
        quads.push_back(
            {world.apply({part.high.x, part.low.y}), color, {part.texHigh.x, part.texLow.y}});
        quads.push_back({world.apply(part.high), color, part.texHigh});
        quads.push_back(
            {world.apply({part.low.x, part.high.y}), color, {part.texLow.x, part.texHigh.y}});
        for (int corner : {0, 1, 2, 0, 2, 3})
            indices.push_back(first + corner);
    }
    // At least one part is left by now, so quads[0] exists.
    float minX = quads[0].position.x, maxX = minX, minY = quads[0].position.y, maxY = minY;
    for (const Vertex& corner : quads) {
        minX = std::min(minX, corner.position.x);
        maxX = std::max(maxX, corner.position.x);
        minY = std::min(minY, corner.position.y);
        maxY = std::max(maxY, corner.position.y);
    }
    // Merely touching an edge counts as outside. The box spans all parts, so a turned quad may
    // still be sent when only its box reaches into view.
    const Rect shown = renderer.visibleArea();
    if (maxX <= shown.minX() || minX >= shown.maxX() || maxY <= shown.minY() ||
        minY >= shown.maxY())
        return;
    renderer.drawTriangles(image, quads.data(), quads.size(), indices.data(), indices.size(),
                           blend);
}

} // namespace engine
