// The bar cuts its quad and the texture coordinates at the same fraction, so the shown part
// of the picture stays where it is while the rest is simply not drawn.
#include "engine/ProgressBar.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<ProgressBar> ProgressBar::create(const std::string& fileName, Direction direction) {
    auto bar = std::make_shared<ProgressBar>();
    bar->direction_ = direction;
    bar->setImage(PictureCache::shared().get(fileName), fileName);
    return bar;
}

std::shared_ptr<ProgressBar> ProgressBar::createWithImage(ImagePtr image, Direction direction) {
    auto bar = std::make_shared<ProgressBar>();
    bar->direction_ = direction;
    std::string name = image ? image->name : std::string();
    bar->setImage(std::move(image), std::move(name));
    return bar;
}

ProgressBar::ProgressBar() : image_(std::make_shared<Image>()) {
    setAnchorPoint({0.5f, 0.5f});
}

void ProgressBar::setImage(ImagePtr image, std::string fileName) {
    image_ = image ? std::move(image) : std::make_shared<Image>();
    fileName_ = std::move(fileName);
    setContentSize({float(image_->width), float(image_->height)});
}

void ProgressBar::setPercentage(float percent) {
    percent_ = std::isfinite(percent) ? std::clamp(percent, 0.0f, 100.0f) : 0.0f;
}

void ProgressBar::draw(Renderer& renderer, const Affine& world, Color4 displayed) {
    if (image_->empty() || percent_ <= 0)
        return;
    const float f = percent_ / 100.0f;
    // The shown part as fractions of the box, x to the right and y up.
    float x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    switch (direction_) {
    case Direction::LeftToRight:
        x1 = f;
        break;
    case Direction::RightToLeft:
        x0 = 1 - f;
        break;
    case Direction::BottomToTop:
        y1 = f;
        break;
    case Direction::TopToBottom:
        y0 = 1 - f;
        break;
    }
    const Size size = contentSize();
    // v = 0 is the picture's top row, at the top of the box.
    drawImageQuad(renderer, image_.get(), world, {x0 * size.width, y0 * size.height},
                  {x1 * size.width, y1 * size.height}, {x0, 1 - y0}, {x1, 1 - y1}, displayed);
}

} // namespace engine
