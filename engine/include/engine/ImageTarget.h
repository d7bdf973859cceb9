// An off-screen target drawn on the CPU from the pictures' own pixels: whatever renderer
// the game runs on, a picture made here is the same to the bit, and every blend function
// is composed exactly (the software renderer knows only a few). The jigsaw cuts its pieces
// with it.
#pragma once

#include "engine/Renderer.h"

#include <array>
#include <memory>
#include <vector>

namespace engine {

/// A renderer whose frame is an image of `pixelWidth` × `pixelHeight` covering the design
/// area (exact fit). A pixel is drawn when its centre lies in a triangle (left and bottom
/// edges belong to a triangle, so a quad's diagonal is drawn once); its texel is the nearest
/// one of the image's CPU pixels, multiplied by the interpolated vertex colour.
///
/// Pixels are kept premultiplied in floats. Plain alpha, additive, modulate and multiply
/// blending draw as the window's renderer draws them; any other pair of factors is composed
/// as GL composes it over premultiplied pixels, the source premultiplied first (its source
/// alpha factor then counts as one). So (one, zero) copies a picture, and (destination
/// alpha, zero) over it keeps a picture's colours with the alpha of both.
class ImageTarget final : public Renderer {
public:
    /// A transparent frame; sides below 1 count as 1.
    ImageTarget(int pixelWidth, int pixelHeight, Size designSize);

    void setDesignSize(Size designSize) override;
    Size designSize() const override { return designSize_; }
    /// Clears the current target (the frame, or the innermost nested one) to `clear`.
    void beginFrame(Color4 clear) override;
    void drawTriangles(const Image* image, const Vertex* vertices, std::size_t vertexCount,
                       const int* indices, std::size_t indexCount, BlendFunc blend) override;
    /// Blends `color` over the current target with plain alpha.
    void fillScreen(Color4 color) override;
    void endFrame() override {}
    /// Nested targets are CPU images as well, drawn the same way.
    void beginTarget(int pixelWidth, int pixelHeight, Rect designArea) override;
    std::shared_ptr<Image> endTarget() override;
    /// The frame as straight RGBA (colour 0 wherever alpha is 0), rows top first.
    std::shared_ptr<Image> readFrame() override;
    RenderStats stats() const override { return stats_; }

private:
    struct Surface {
        int width = 1, height = 1;
        Rect area;
        std::vector<float> pixels; // premultiplied RGBA, rows top first
    };

    static Surface makeSurface(int pixelWidth, int pixelHeight, Rect area);
    static std::shared_ptr<Image> straight(const Surface& surface);
    void fillTriangle(Surface& surface, const Image* image, const Vertex* corner[3],
                      BlendFunc blend);
    bool fillUprightQuad(Surface& surface, const Image* image, const Vertex* quad,
                         const int* indices, BlendFunc blend);

    Size designSize_;
    std::vector<Surface> surfaces_; // the frame first, then nested targets
    std::vector<int> texelColumns_;
    RenderStats stats_;
};

} // namespace engine
