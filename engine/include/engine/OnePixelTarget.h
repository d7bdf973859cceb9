// An off-screen target of a single pixel, drawn on the CPU from the pictures' own pixels.
// Pixel-accurate hit tests draw one node into it and read the pixel back: no texture upload,
// no GPU read-back, and the same answer headless and in a window.
#pragma once

#include "engine/Renderer.h"

#include <array>
#include <memory>
#include <vector>

namespace engine {

/// A renderer whose whole frame is one pixel, sampled at one design point (the visible
/// origin (0, 0) unless moved). Triangles are rasterised at that point alone: texels are
/// taken nearest from the images' CPU pixels, multiplied by the interpolated vertex colour
/// and blended as the window's renderer blends them (straight alpha "over" by default).
/// Edges shared by two triangles of a quad cover the point once (left and bottom edges
/// belong to a triangle, right and top ones do not).
class OnePixelTarget final : public Renderer {
public:
    /// The design point the pixel shows (design points, y up).
    void setSamplePoint(Vec2 point) { samplePoint_ = point; }
    Vec2 samplePoint() const { return samplePoint_; }

    /// The pixel drawn so far as straight RGBA bytes, as off-screen targets read back:
    /// colour 0 wherever alpha is 0.
    Color4 pixel() const;

    void setDesignSize(Size designSize) override { designSize_ = designSize; }
    Size designSize() const override { return designSize_; }
    /// Sets the pixel to `clear`.
    void beginFrame(Color4 clear) override;
    void drawTriangles(const Image* image, const Vertex* vertices, std::size_t vertexCount,
                       const int* indices, std::size_t indexCount, BlendFunc blend) override;
    /// Blends `color` over the pixel.
    void fillScreen(Color4 color) override;
    void endFrame() override {}
    /// Nested targets are not sampled: what is drawn into them is dropped, and endTarget()
    /// hands back a transparent image of the asked size.
    void beginTarget(int pixelWidth, int pixelHeight, Rect designArea) override;
    std::shared_ptr<Image> endTarget() override;
    /// A 1 × 1 image of the pixel.
    std::shared_ptr<Image> readFrame() override;
    RenderStats stats() const override { return stats_; }

private:
    void blend(const std::array<float, 4>& source, BlendFunc blend);

    Size designSize_{1024, 768};
    Vec2 samplePoint_;
    std::array<float, 4> pixel_{}; // straight RGBA, 0…1
    std::vector<std::pair<int, int>> nested_;
    RenderStats stats_;
};

} // namespace engine
