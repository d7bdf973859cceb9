// Construction, the value rules, then the touch handlers. The value label is kept up to date
// but never shown (scale 0).
#include "screens/SimpleSlider.h"

#include "kit/ScreenPlumbing.h"

#include "engine/Director.h"
#include "engine/Log.h"

#include <algorithm>
#include <cmath>

// The fields are filled before init runs, because init places the thumb from value_ and its
// closing updateBarWith picks the label from the fixed texts and the format.
std::shared_ptr<SimpleSlider>
SimpleSlider::create(int value, const std::string& trackFile, const std::string& fillFile,
                     const std::string& thumbFile, const std::string& fontFile,
                     SSLabelFormatTypes labelFormat, const std::string& textAtZero,
                     const std::string& textAtHalf, const std::string& textAtFull,
                     BeginCallback onBegin, ValueCallback onChange, ValueCallback onEnd) {
    auto slider = std::make_shared<SimpleSlider>();
    slider->value_ = value;
    slider->labelFormat_ = labelFormat;
    slider->textAtZero_ = textAtZero;
    slider->textAtHalf_ = textAtHalf;
    slider->textAtFull_ = textAtFull;
    slider->onBegin_ = std::move(onBegin);
    slider->onChange_ = std::move(onChange);
    slider->onEnd_ = std::move(onEnd);
    slider->init(trackFile, fillFile, thumbFile, fontFile);
    return slider;
}

// The track is built first: the fill bar copies its position, and getPositionFor measures the
// thumb's place along it. The label must exist before the closing updateBarWith writes to it.
void SimpleSlider::init(const std::string& trackFile, const std::string& fillFile,
                        const std::string& thumbFile, const std::string& fontFile) {
    const engine::Size visible = engine::Director::shared().designSize();
    const engine::Size content{visible.width, visible.height * 0.1f};
    setContentSize(content);
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);

    track_ = engine::Sprite::create(trackFile);
    // Anchored at its left end, so position().x is where value 0 lies and the value rules can
    // measure from it.
    track_->setAnchorPoint({0, 0.5f});
    track_->setPosition(content.width * 0.075f, content.height * 0.5f);
    addChild(track_, 0);
    fillBar_ = engine::Sprite::create(fillFile);
    fillBar_->setAnchorPoint({0, 0.5f});
    fillBar_->setPosition(track_->position());
    addChild(fillBar_, 1);
    thumb_ = engine::Sprite::create(thumbFile);
    thumb_->setPosition(getPositionFor(value_));
    addChild(thumb_, 10);

    // The label is centred in the strip between the track's right end and the slider's right edge.
    const float trackEnd = track_->position().x + track_->contentSize().width;
    valueLabel_ =
        engine::Label::create("0%", fontFile, std::max(1.0f, thumb_->contentSize().height * 0.8f));
    valueLabel_->setAnchorPoint({0.5f, 0.5f});
    valueLabel_->setBox({(content.width - trackEnd) * 0.85f, thumb_->contentSize().height});
    valueLabel_->setAlignment(engine::TextAlign::Center, engine::VerticalAlign::Center);
    valueLabel_->setShrinkToFit(true);
    valueLabel_->setPosition((trackEnd + content.width) / 2, track_->position().y);
    valueLabel_->setScale(0);
    addChild(valueLabel_, 0);

    wireTouches(*this, &SimpleSlider::touchBegan, &SimpleSlider::touchMoved,
                &SimpleSlider::touchEnded, &SimpleSlider::touchEnded);

    updateBarWith(value_);
}

void SimpleSlider::sliderShouldFinish() {
    if (onEnd_)
        onEnd_(value_);
}

// Linear along the track: with a start at x 60 and a width of 400, value 25 lies at 160.
engine::Vec2 SimpleSlider::getPositionFor(int v) const {
    const engine::Vec2 start = track_->position();
    return {start.x + v / 100.0f * track_->contentSize().width, start.y};
}

// Ordering the two ends keeps std::clamp's rule that the lower bound comes first.
float SimpleSlider::clampedThumbX(float x) const {
    const float a = track_->position().x;
    const float b = a + track_->contentSize().width;
    return std::clamp(x, std::min(a, b), std::max(a, b));
}

void SimpleSlider::setSliderPositionWith(engine::Vec2 point) {
    thumb_->setPosition(clampedThumbX(point.x), track_->position().y);
}

int SimpleSlider::calculateNewSliderValue() const {
    const float width = track_->contentSize().width;
    // A track picture that failed to load has no width: there is no scale to read.
    if (!(width > 0))
        return 0;
    const float r = (thumb_->position().x - track_->position().x) / width * 100.0f;
    // The cut means 100 is read only when the ratio reaches 100 in full: 100 points along a
    // 300-point track is 33.3, which gives 33.
    return static_cast<int>(std::trunc(r < 0 ? 0.0f : std::min(r, 100.0f)));
}

// The thumb moves first because the value is read back from its held position. It stays under the
// finger while the bar follows the whole number, so the two can differ by less than one percent.
void SimpleSlider::updateSliderWith(engine::Vec2 point) {
    setSliderPositionWith(point);
    value_ = calculateNewSliderValue();
    updateBarWith(value_);
}

// A non-empty fixed text wins over the format. Without one, 50 reads "0.50" as a fraction and
// "50%" as a percentage.
void SimpleSlider::updateBarWith(int v) {
    fillBar_->setScaleX(v / 100.0f);
    if (v == 100 && !textAtFull_.empty())
        valueLabel_->setString(textAtFull_);
    else if (v == 50 && !textAtHalf_.empty())
        valueLabel_->setString(textAtHalf_);
    else if (v == 0 && !textAtZero_.empty())
        valueLabel_->setString(textAtZero_);
    else if (labelFormat_ == SSLabelFormatFraction)
        valueLabel_->setString(engine::format("%.2f", v / 100.0f));
    else
        valueLabel_->setString(engine::format("%i%%", v));
}

bool SimpleSlider::touchBegan(const engine::Touch& touch) {
    if (!enabled_)
        return false;
    // The box lies in the parent's space, so the touch is taken there before the test.
    const engine::Vec2 inParent =
        parent() ? parent()->convertToNodeSpace(touch.location) : touch.location;
    if (!boundingBox().contains(inParent))
        return false;
    // The track and thumb boxes lie in the slider's own space, so the touch is converted again for
    // them.
    const engine::Vec2 p = convertToNodeSpace(touch.location);
    if (!track_->boundingBox().contains(p) && !thumb_->boundingBox().contains(p))
        return false;
    // Set before the callbacks, so isTouching() is already true in them. onBegin_ runs before the
    // update and still sees the old value.
    touching_ = true;
    if (onBegin_)
        onBegin_();
    updateSliderWith(p);
    if (onChange_)
        onChange_(value_);
    return true;
}

void SimpleSlider::touchMoved(const engine::Touch& touch) {
    if (!enabled_ || !touching_)
        return;
    // No box test here: a drag goes on when the finger leaves the slider, with the thumb held at
    // the track's end.
    updateSliderWith(convertToNodeSpace(touch.location));
    if (onChange_)
        onChange_(value_);
}

void SimpleSlider::touchEnded(const engine::Touch& touch) {
    if (!enabled_ || !touching_)
        return;
    // Without changeOnEnd_ the value of the last update stands, and the lift point is ignored.
    if (changeOnEnd_)
        updateSliderWith(convertToNodeSpace(touch.location));
    if (onChange_)
        onChange_(value_);
    if (onEnd_)
        onEnd_(value_);
    // Cleared last, so both callbacks above still see the drag as running.
    touching_ = false;
}
