// A renderer that draws nothing and remembers every call, so tests can check what a node
// tree submits (quads, colours, texture coordinates, fade covers).
#pragma once

#include "engine/Renderer.h"

#include <memory>
#include <vector>

namespace engine {

/// Records calls; readFrame() and endTarget() hand back blank images of the right size.
class RecordingRenderer final : public Renderer {
public:
    /// One drawTriangles call, with copies of its data (indices expanded when null).
    struct Draw {
        const Image* image = nullptr;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        BlendFunc blend;
    };

    void setDesignSize(Size designSize) override { designSize_ = designSize; }
    Size designSize() const override { return designSize_; }
    void beginFrame(Color4 clear) override;
    void drawTriangles(const Image* image, const Vertex* vertices, std::size_t vertexCount,
                       const int* indices, std::size_t indexCount, BlendFunc blend) override;
    void fillScreen(Color4 color) override;
    void endFrame() override { ++framesEnded; }
    void beginTarget(int pixelWidth, int pixelHeight, Rect designArea) override;
    std::shared_ptr<Image> endTarget() override;
    std::shared_ptr<Image> readFrame() override;
    RenderStats stats() const override { return stats_; }
    /// The design area, or the innermost off-screen target's area.
    Rect visibleArea() const override;
    /// Records pictures as a GPU draws them, their visible parts alone.
    bool drawsPartsLikeTheWhole() const override { return true; }

    /// Calls since the last beginFrame().
    std::vector<Draw> draws;
    std::vector<Color4> fills;
    int framesBegun = 0;
    int framesEnded = 0;

private:
    Size designSize_{1024, 768};
    RenderStats stats_;
    const Image* lastImage_ = nullptr;
    struct Target {
        int width, height;
        Rect area;
    };
    std::vector<Target> targets_;
};

} // namespace engine
