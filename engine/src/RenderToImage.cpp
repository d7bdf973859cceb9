// Off-screen drawing of a subtree through the renderer's target stack.
#include "engine/RenderToImage.h"

#include "engine/ImageTarget.h"

namespace engine {

std::shared_ptr<Image> renderToImage(Renderer& renderer, Node& node, int pixelWidth,
                                     int pixelHeight, Rect designArea) {
    renderer.beginTarget(pixelWidth, pixelHeight, designArea);
    // The parents' transform places the node as on screen; their cascaded look is not
    // applied, the node shows in its own colours.
    node.visit(renderer, node.parent() ? node.parent()->nodeToWorldTransform() : Affine{});
    return renderer.endTarget();
}

std::shared_ptr<Image> renderToImage(Node& node, int pixelWidth, int pixelHeight, Rect designArea) {
    ImageTarget target(1, 1, designArea.size);
    return renderToImage(target, node, pixelWidth, pixelHeight, designArea);
}

} // namespace engine
