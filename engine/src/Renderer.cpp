// Drawing helpers shared by the nodes that show a single picture.
#include "engine/Renderer.h"

namespace engine {

void drawImageQuad(Renderer& renderer, const Image* image, const Affine& world, Vec2 low, Vec2 high,
                   Vec2 texLow, Vec2 texHigh, Color4 color, BlendFunc blend) {
    const Vertex quad[4] = {
        {world.apply(low), color, texLow},
        {world.apply({high.x, low.y}), color, {texHigh.x, texLow.y}},
        {world.apply(high), color, texHigh},
        {world.apply({low.x, high.y}), color, {texLow.x, texHigh.y}},
    };
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    renderer.drawTriangles(image, quad, 4, indices, 6, blend);
}

} // namespace engine
