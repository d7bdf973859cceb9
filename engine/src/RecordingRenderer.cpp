// The recording backend: keeps copies of every call of a frame so tests can read back what a
// node tree submitted, and counts draws like a real backend would.
#include "engine/RecordingRenderer.h"

#include <cmath>

namespace engine {

// Keeps every draw and fill in lists that stay readable until the next beginFrame() empties them,
// and rasterizes nothing. Targets form a stack: beginTarget() pushes, endTarget() pops and hands
// back a blank picture of the pushed size, and visibleArea() answers from the top entry. Draws
// made inside a target land in the same list as those of the frame itself.
void RecordingRenderer::beginFrame(Color4 clear) {
    (void)clear;
    draws.clear();
    fills.clear();
    stats_ = {};
    lastImage_ = nullptr;
    ++framesBegun;
}

void RecordingRenderer::drawTriangles(const Image* image, const Vertex* vertices,
                                      std::size_t vertexCount, const int* indices,
                                      std::size_t indexCount, BlendFunc blend) {
    Draw draw;
    draw.image = image;
    draw.vertices.assign(vertices, vertices + vertexCount);
    if (indices) {
        draw.indices.assign(indices, indices + indexCount);
    } else {
        // Unindexed draws get 0, 1, 2… as indices, so that readers and the quad count below treat
        // both kinds alike.
        for (std::size_t i = 0; i < vertexCount; ++i)
            draw.indices.push_back(static_cast<int>(i));
    }
    draw.blend = blend;
    ++stats_.draws;
    // A frame starts from null, so a first draw without an image is no switch; images A, A, B make
    // two.
    if (image != lastImage_)
        ++stats_.textureSwitches;
    lastImage_ = image;
    stats_.quads += static_cast<int>(draw.indices.size() / 6);
    draws.push_back(std::move(draw));
}

void RecordingRenderer::fillScreen(Color4 color) {
    fills.push_back(color);
    ++stats_.draws;
}

void RecordingRenderer::beginTarget(int pixelWidth, int pixelHeight, Rect designArea) {
    targets_.push_back({pixelWidth, pixelHeight, designArea});
}

std::shared_ptr<Image> RecordingRenderer::endTarget() {
    // Without an open target, back() would read from an empty vector.
    if (targets_.empty())
        return blankImage(0, 0);
    const Target target = targets_.back();
    targets_.pop_back();
    return blankImage(target.width, target.height);
}

Rect RecordingRenderer::visibleArea() const {
    return targets_.empty() ? Rect{{0, 0}, designSize_} : targets_.back().area;
}

std::shared_ptr<Image> RecordingRenderer::readFrame() {
    return blankImage(static_cast<int>(std::lround(designSize_.width)),
                      static_cast<int>(std::lround(designSize_.height)));
}

} // namespace engine
