// The drawing interface every node draws through. Coordinates are design points (y up);
// the backend maps the design area onto its pixels. The SDL backend draws textured
// triangles; the recording backend keeps the calls for tests.
#pragma once

#include "engine/Image.h"
#include "engine/Types.h"

#include <cstddef>
#include <memory>

namespace engine {

/// One corner of a textured triangle: position in design points, texture coordinate in
/// 0…1 (v = 0 is the image's top row), and a straight-alpha colour that multiplies the texel.
struct Vertex {
    Vec2 position;
    Color4 color;
    Vec2 texCoord;
};

/// The blend factors, with the GL enum values particle files use.
constexpr int kGlZero = 0;
constexpr int kGlOne = 1;
constexpr int kGlSrcColor = 0x0300;
constexpr int kGlOneMinusSrcColor = 0x0301;
constexpr int kGlSrcAlpha = 0x0302;
constexpr int kGlOneMinusSrcAlpha = 0x0303;
constexpr int kGlDstAlpha = 0x0304;
constexpr int kGlOneMinusDstAlpha = 0x0305;
constexpr int kGlDstColor = 0x0306;
constexpr int kGlOneMinusDstColor = 0x0307;

/// Source and destination factors (kGl… values); plain alpha blending by default.
struct BlendFunc {
    int source = kGlSrcAlpha;
    int destination = kGlOneMinusSrcAlpha;
    bool operator==(BlendFunc o) const {
        return source == o.source && destination == o.destination;
    }
};

/// True when a texel or vertex of alpha 0 leaves the target as it was under `blend` (plain
/// alpha and additive blending), so such parts of a draw may be left out.
inline bool alphaZeroDrawsNothing(BlendFunc blend) {
    return blend.source == kGlSrcAlpha &&
           (blend.destination == kGlOneMinusSrcAlpha || blend.destination == kGlOne);
}

/// Counts for one frame, reported by the runner's --frame-stats.
struct RenderStats {
    int draws = 0;
    int textureSwitches = 0;
    int quads = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    /// The design area (in points) that the target's pixels cover (exact fit).
    virtual void setDesignSize(Size designSize) = 0;
    virtual Size designSize() const = 0;

    /// Starts a frame on the current target, cleared to `clear`.
    virtual void beginFrame(Color4 clear) = 0;
    /// Draws indexed triangles textured with `image` (nullptr or empty = untextured, the
    /// vertex colours alone). Indices may be null: then every three vertices are a triangle.
    virtual void drawTriangles(const Image* image, const Vertex* vertices, std::size_t vertexCount,
                               const int* indices, std::size_t indexCount, BlendFunc blend) = 0;
    /// Fills the whole design area with a colour (the fade cover).
    virtual void fillScreen(Color4 color) = 0;
    /// Ends the frame (a window backend presents it).
    virtual void endFrame() = 0;

    /// Redirects drawing into an off-screen image of `pixelWidth` × `pixelHeight` covering
    /// `designArea`; endTarget() hands back its pixels and restores the previous target.
    virtual void beginTarget(int pixelWidth, int pixelHeight, Rect designArea) = 0;
    virtual std::shared_ptr<Image> endTarget() = 0;

    /// The pixels of the last finished frame on the main target (screenshots).
    virtual std::shared_ptr<Image> readFrame() = 0;

    /// Counts since the last beginFrame().
    virtual RenderStats stats() const = 0;

    /// The design area the current target shows (the window, or the off-screen target's
    /// area); a draw wholly outside it changes no pixel. Unbounded unless a backend knows.
    virtual Rect visibleArea() const;
    /// True when drawing part of a picture gives the pixels its whole would give there, so
    /// that transparent edges may be left out: a GPU filtering the texels (a test that looks
    /// at the quads says so too). Targets that take the nearest texel (SDL's software
    /// renderer, the CPU targets behind hit tests and masks) may round a part's texels
    /// differently from the whole's, so they draw pictures whole.
    virtual bool drawsPartsLikeTheWhole() const { return false; }
    /// True when `image` is drawn from its visible part alone: where parts draw like the
    /// whole, and on a target that rounds them differently for a canvas far larger than what
    /// is drawn on it, whose whole would cost far more memory than a rounding step is worth.
    virtual bool drawsVisiblePartOf(const Image&) const { return drawsPartsLikeTheWhole(); }
    /// False for a reference drawing that submits every quad it is given, those of opacity 0
    /// too (the drawing that leaving them out must match).
    virtual bool leavesOutInvisibleQuads() const { return true; }
};

/// Draws `image` over the upright box `low`…`high` of a node's points, mapped through `world`,
/// in one colour: texture coordinate `texLow` at the corner `low`, `texHigh` at `high`. Where
/// transparent texels draw nothing (and the renderer draws parts like the whole), only the
/// picture's visible box (and a texel round it, for filtering) is drawn, and a quad that shows
/// nothing or lies outside the target is skipped.
void drawImageQuad(Renderer& renderer, const Image* image, const Affine& world, Vec2 low, Vec2 high,
                   Vec2 texLow, Vec2 texHigh, Color4 color, BlendFunc blend = {});

} // namespace engine
