// What the renderer asks of OpenGL itself, beside SDL's OpenGL renderer, for Mesa's software
// rasteriser: textures kept in BGRA order, which it fills by rows where it can, and untinted
// pictures drawn past SDL's shader. That shader multiplies every texel by the vertex colour;
// the rows fill a texture alone (no colour) about a third faster, and copy an opaque one
// texel for pixel as plain memory. The drawing is the same: a colour of 255 leaves a texel as
// it was.
#pragma once

#include <SDL.h>

#include <memory>

namespace engine {

class PlainQuads {
public:
    /// Finds OpenGL's functions when `renderer` is SDL's OpenGL renderer; else draws nothing.
    explicit PlainQuads(SDL_Renderer* renderer);
    ~PlainQuads();
    PlainQuads(const PlainQuads&) = delete;
    PlainQuads& operator=(const PlainQuads&) = delete;

    /// Specifies `texture` (still empty, `width` × `height`) anew as unsized RGBA from BGRA
    /// data, which Mesa keeps in BGRA order (SDL asks for sized RGBA8, which it keeps in RGBA
    /// order); SDL's later uploads in RGBA order are converted as they are stored. False when
    /// it could not.
    bool storeInBgraOrder(SDL_Texture* texture, int width, int height);

    /// Draws the triangles `indices` (`count` of them, three each) of `vertices` (window
    /// pixels, every colour white) with `texture`, alpha-blended or not, over the window,
    /// after what SDL has been given so far. False when it drew nothing: SDL must draw them.
    /// OpenGL is left as SDL had it.
    bool draw(SDL_Texture* texture, bool blended, const SDL_Vertex* vertices, const int* indices,
              int count);

private:
    struct Calls;
    bool ready();

    SDL_Renderer* renderer_;
    std::unique_ptr<Calls> gl_; ///< null when there is no OpenGL to call
    bool failed_ = false;
    unsigned program_ = 0;
    int scale_ = -1; ///< the program's uniform: pixels → clip space
};

} // namespace engine
