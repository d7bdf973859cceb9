// Drawing a node tree off screen and reading its pixels (masks, snapshots, tests).
#pragma once

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

#include <memory>

namespace engine {

/// Draws `node` and its subtree, where it stands in its scene, into an image of
/// `pixelWidth` × `pixelHeight` covering `designArea` (design points), transparent where
/// nothing is drawn; straight alpha. May be called inside a frame: the frame is kept.
std::shared_ptr<Image> renderToImage(Renderer& renderer, Node& node, int pixelWidth,
                                     int pixelHeight, Rect designArea);

/// As above, drawn on the CPU (ImageTarget): the same pixels whichever renderer the game runs
/// on, with every blend function composed exactly.
std::shared_ptr<Image> renderToImage(Node& node, int pixelWidth, int pixelHeight, Rect designArea);

} // namespace engine
