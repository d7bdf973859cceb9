// A picture on screen: one image drawn as a textured quad over its content rectangle,
// tinted and faded through per-vertex colour.
#pragma once

#include "engine/Image.h"
#include "engine/Node.h"

#include <memory>
#include <string>

namespace engine {

/// A picture node. Content size = image size; anchor (0.5, 0.5). A missing file gives an
/// empty 0 × 0 picture (nothing drawn, nothing hit) and one warning from the cache.
class Sprite : public Node {
public:
    /// A picture from a file name, loaded through the PictureCache.
    static std::shared_ptr<Sprite> create(const std::string& fileName);
    /// A picture from an image in memory (null = empty picture).
    static std::shared_ptr<Sprite> createWithImage(ImagePtr image);
    Sprite();

    std::string className() const override { return "Sprite"; }
    std::string fileName() const override { return fileName_; }

    /// Replaces image and content size, keeping anchor, position and flip; through the cache.
    void setPicture(const std::string& fileName);
    /// Replaces image and content size with an image in memory (null = empty picture).
    void setPicture(ImagePtr image);
    /// As setPicture(image), naming it `fileName` in the tree dump (frames of an animation).
    void setPicture(ImagePtr image, std::string fileName);
    /// The image drawn; never null (an empty image when missing).
    const ImagePtr& image() const { return image_; }

    /// Mirrors the image alone (transform, box and children unchanged); survives setPicture.
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    /// Vertical counterpart of setFlippedX.
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedY() const { return flippedY_; }
    /// How the picture mixes with what is below (default: straight alpha).
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc blendFunc() const { return blend_; }

    /// One textured quad through Renderer::drawTriangles; an empty image draws nothing.
    void draw(Renderer& renderer, const Affine& world, Color4 displayed) override;

private:
    ImagePtr image_;
    std::string fileName_;
    bool flippedX_ = false, flippedY_ = false;
    BlendFunc blend_;
};

using SpritePtr = std::shared_ptr<Sprite>;

} // namespace engine
