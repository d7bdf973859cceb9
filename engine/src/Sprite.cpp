// Pictures: the image and its content size travel together; the flip lives in the texture
// coordinates alone, so boxes and children never see it.
#include "engine/Sprite.h"

namespace engine {
namespace {

const ImagePtr& emptyImage() {
    static const ImagePtr empty = std::make_shared<Image>();
    return empty;
}

} // namespace

std::shared_ptr<Sprite> Sprite::create(const std::string& fileName) {
    auto sprite = std::make_shared<Sprite>();
    sprite->setPicture(fileName);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::createWithImage(ImagePtr image) {
    auto sprite = std::make_shared<Sprite>();
    sprite->setPicture(std::move(image));
    return sprite;
}

Sprite::Sprite() : image_(emptyImage()) {
    setAnchorPoint({0.5f, 0.5f});
}

void Sprite::setPicture(const std::string& fileName) {
    setPicture(PictureCache::shared().get(fileName), fileName);
}

void Sprite::setPicture(ImagePtr image) {
    std::string name = image ? image->name : std::string();
    setPicture(std::move(image), std::move(name));
}

void Sprite::setPicture(ImagePtr image, std::string fileName) {
    image_ = image ? std::move(image) : emptyImage();
    fileName_ = std::move(fileName);
    setContentSize({static_cast<float>(image_->width), static_cast<float>(image_->height)});
}

void Sprite::draw(Renderer& renderer, const Affine& world, Color4 displayed) {
    if (image_->empty())
        return;
    const Size size = contentSize();
    const float u0 = flippedX_ ? 1.0f : 0.0f, u1 = 1.0f - u0;
    // v = 0 is the image's top row, which sits at the top (y = height) of the content box.
    const float vTop = flippedY_ ? 1.0f : 0.0f, vBottom = 1.0f - vTop;
    drawImageQuad(renderer, image_.get(), world, {0, 0}, {size.width, size.height}, {u0, vBottom},
                  {u1, vTop}, displayed, blend_);
}

} // namespace engine
