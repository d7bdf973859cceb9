// Leaving out what later pictures hide: an opaque picture drawn over others overwrites every
// pixel whose filtered texels are all opaque, so the pixels below it there need not be drawn.
// Upright quads are cut along whole pixels into the parts still seen; a GPU rasterises a
// pixel by its centre, so the parts draw exactly the pixels the whole drew there.
#pragma once

#include "engine/Image.h"

#include <SDL.h>

#include <optional>
#include <vector>

namespace engine {

/// An upright quad in pixels, its texture coordinates following x and y alone (u0 at x0,
/// v0 at y0; mirrored when u0 > u1 or v0 > v1), in one colour.
struct UprightQuad {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    SDL_Color color{};
};

/// The quad four corners make, when they make an upright one.
std::optional<UprightQuad> uprightQuad(const SDL_Vertex* corners);

/// Adds to `covers` the whole pixels the quad overwrites, drawn with a blend that an opaque
/// texel overwrites and at full opacity: those whose filtered texels all lie inside one of
/// the picture's opaque boxes (large ones alone). Texture coordinates are fractions of the
/// `width` × `height` picture.
void addCovers(const UprightQuad& quad, int width, int height,
               const std::vector<PixelBox>& opaqueBoxes, std::vector<SDL_Rect>& covers);

/// The parts of the quad outside every cover, as quads of four corners each (in `parts`).
/// False when no cover touches it (the quad stays as it is).
bool cutQuad(const UprightQuad& quad, const std::vector<SDL_Rect>& covers,
             std::vector<SDL_Vertex>& parts);

} // namespace engine
