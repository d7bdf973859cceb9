// The bar progress indicator: a picture shown from one fixed edge up to a percentage.
#pragma once

#include "engine/Action.h"
#include "engine/Image.h"
#include "engine/Node.h"

#include <memory>
#include <string>

namespace engine {

/// A bar that shows the part of its picture from the fixed edge up to percentage() of the
/// way across, the rest unseen. Content size = the picture's size (the box does not change
/// as it fills); anchor (0.5, 0.5). Progress actions drive it through ProgressTarget.
class ProgressBar : public Node, public ProgressTarget {
public:
    /// Which way the bar grows: LeftToRight has its fixed end at the left edge.
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    /// A bar from a picture file (through the PictureCache), starting at 0 percent.
    static std::shared_ptr<ProgressBar> create(const std::string& fileName,
                                               Direction direction = Direction::LeftToRight);
    /// A bar from an image in memory (null = empty picture).
    static std::shared_ptr<ProgressBar>
    createWithImage(ImagePtr image, Direction direction = Direction::LeftToRight);
    ProgressBar();

    std::string className() const override { return "ProgressBar"; }
    std::string fileName() const override { return fileName_; }

    /// 0…100, clamped.
    void setPercentage(float percent) override;
    float percentage() const override { return percent_; }
    void setDirection(Direction direction) { direction_ = direction; }
    Direction direction() const { return direction_; }
    const ImagePtr& image() const { return image_; }

    void draw(Renderer& renderer, const Affine& world, Color4 displayed) override;

private:
    void setImage(ImagePtr image, std::string fileName);

    ImagePtr image_;
    std::string fileName_;
    Direction direction_ = Direction::LeftToRight;
    float percent_ = 0;
};

} // namespace engine
