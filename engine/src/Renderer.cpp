// Drawing helpers shared by the nodes that show a single picture.
#include "engine/Renderer.h"

#include <algorithm>
#include <limits>

namespace engine {
namespace {

// Narrows one axis of a quad, from `low` (texture `texLow`) to `high` (texture `texHigh`), to
// the texels `first`…`last` (as fractions of the picture). False when nothing is left.
bool narrow(float& low, float& high, float& texLow, float& texHigh, float first, float last) {
    if (texLow == texHigh)
        return true;
    const bool rising = texLow < texHigh;
    const float from = std::max(std::min(texLow, texHigh), first);
    const float to = std::min(std::max(texLow, texHigh), last);
    if (to <= from)
        return false;
    const float span = high - low, texSpan = texHigh - texLow;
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
    const float far = std::numeric_limits<float>::max() / 4;
    return {{-far, -far}, {2 * far, 2 * far}};
}

void drawImageQuad(Renderer& renderer, const Image* image, const Affine& world, Vec2 low, Vec2 high,
                   Vec2 texLow, Vec2 texHigh, Color4 color, BlendFunc blend) {
    if (alphaZeroDrawsNothing(blend)) {
        if (color.a == 0)
            return;
        const Coverage* coverage = image && !image->empty() && renderer.drawsPartsLikeTheWhole()
                                       ? image->measuredCoverage()
                                       : nullptr;
        if (coverage) {
            const PixelBox& box = coverage->visible;
            if (box.empty())
                return;
            const float w = float(image->width), h = float(image->height);
            const float first = float(std::max(box.x - 1, 0)) / w;
            const float last = float(std::min(box.x + box.width + 1, image->width)) / w;
            const float top = float(std::max(box.y - 1, 0)) / h;
            const float bottom = float(std::min(box.y + box.height + 1, image->height)) / h;
            if (!narrow(low.x, high.x, texLow.x, texHigh.x, first, last) ||
                !narrow(low.y, high.y, texLow.y, texHigh.y, top, bottom))
                return;
        }
    }
    const Vertex quad[4] = {
        {world.apply(low), color, texLow},
        {world.apply({high.x, low.y}), color, {texHigh.x, texLow.y}},
        {world.apply(high), color, texHigh},
        {world.apply({low.x, high.y}), color, {texLow.x, texHigh.y}},
    };
    float minX = quad[0].position.x, maxX = minX, minY = quad[0].position.y, maxY = minY;
    for (const Vertex& corner : quad) {
        minX = std::min(minX, corner.position.x);
        maxX = std::max(maxX, corner.position.x);
        minY = std::min(minY, corner.position.y);
        maxY = std::max(maxY, corner.position.y);
    }
    const Rect shown = renderer.visibleArea();
    if (maxX <= shown.minX() || minX >= shown.maxX() || maxY <= shown.minY() ||
        minY >= shown.maxY())
        return;
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    renderer.drawTriangles(image, quad, 4, indices, 6, blend);
}

} // namespace engine
