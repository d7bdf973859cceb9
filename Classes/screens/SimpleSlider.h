// A horizontal slider for a whole number 0 … 100: a track, a fill bar growing from the
// track's left end and a thumb the finger drags. It takes its own touches (never swallowing
// them) and reports the start of a drag, every update and the end of the drag.
#pragma once

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <functional>
#include <memory>
#include <string>

/// How the hidden value label writes the value when no fixed text applies.
enum SSLabelFormatTypes { SSLabelFormatPercent = 0, SSLabelFormatFraction = 1 };

class SimpleSlider final : public engine::Node {
public:
    using BeginCallback = std::function<void()>;
    using ValueCallback = std::function<void(int value)>;

    /// A new, disabled slider at `value`. `onBegin` and `onChange` may be empty; `onEnd` is
    /// called at the end of every drag. Empty fixed texts mean none.
    static std::shared_ptr<SimpleSlider>
    create(int value, const std::string& trackFile, const std::string& fillFile,
           const std::string& thumbFile, const std::string& fontFile,
           SSLabelFormatTypes labelFormat, const std::string& textAtZero,
           const std::string& textAtHalf, const std::string& textAtFull, BeginCallback onBegin,
           ValueCallback onChange, ValueCallback onEnd);

    std::string className() const override { return "SimpleSlider"; }

    /// Touches are taken only while enabled.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// The end of a drag also moves the thumb to where the finger lifted.
    void setSliderWillChangeOnEnd(bool changeOnEnd) { changeOnEnd_ = changeOnEnd; }
    /// Calls onEnd with the current value, as if a drag had ended.
    void sliderShouldFinish();

    /// The thumb's point for value `v` (slider coordinates).
    engine::Vec2 getPositionFor(int v) const;
    /// Puts the thumb at the point's x (held within the track) without changing the value.
    void setSliderPositionWith(engine::Vec2 point);
    /// The value the thumb's present position stands for: cut, not rounded.
    int calculateNewSliderValue() const;
    /// Moves the thumb to the point's x (held within the track) and takes the value from it.
    void updateSliderWith(engine::Vec2 point);
    /// Shows `v` on the fill bar and the label.
    void updateBarWith(int v);

    int value() const { return value_; }
    bool isTouching() const { return touching_; }
    const engine::Sprite& thumb() const { return *thumb_; }
    const engine::Sprite& track() const { return *track_; }
    const engine::Sprite& fillBar() const { return *fillBar_; }
    const engine::Label& valueLabel() const { return *valueLabel_; }

    bool touchBegan(const engine::Touch& touch);
    void touchMoved(const engine::Touch& touch);
    void touchEnded(const engine::Touch& touch);

private:
    void init(const std::string& trackFile, const std::string& fillFile,
              const std::string& thumbFile, const std::string& fontFile);
    float clampedThumbX(float x) const;

    std::shared_ptr<engine::Sprite> track_, fillBar_, thumb_;
    std::shared_ptr<engine::Label> valueLabel_;
    SSLabelFormatTypes labelFormat_ = SSLabelFormatPercent;
    int value_ = 0;
    bool enabled_ = false;
    bool touching_ = false;
    bool changeOnEnd_ = false;
    std::string textAtZero_, textAtHalf_, textAtFull_;
    BeginCallback onBegin_;
    ValueCallback onChange_, onEnd_;
};
