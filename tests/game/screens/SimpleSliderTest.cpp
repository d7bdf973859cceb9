/*
 * Drives a slider with injected touches and checks which callbacks fire, with what value, and
 * where the thumb, fill bar and label end up. The fixture puts one slider on a running layer and
 * writes each callback into a list as text, so a test can compare the exact order and arguments. A
 * new slider is deaf, so the tests that expect a touch to be answered enable it first. The label
 * test builds sliders of its own and sets their values directly, without touches.
 */
#include "screens/SimpleSlider.h"

#include "GameFixture.h"
#include "ScreenAssets.h"

#include "engine/Touch.h"

#include <string>
#include <vector>

namespace {

// A slider at the centre of a plain layer: its 400-point track runs from x 76.8 to 476.8 at
// y 384 on screen, so value v sits at x = 76.8 + 4v.
struct Slider : gametest::RunningLayer {
    // Holds one entry for each callback in firing order, such as "begin", "change 20", "end 20".
    std::vector<std::string> calls;
    std::shared_ptr<SimpleSlider> slider;
    static constexpr float kTrackX = 76.8f, kTrackY = 384;

    void SetUp() override {
        RunningLayer::SetUp();
        // The asset root has to be set before make, which names its pictures by bare file name.
        engine::PictureCache::shared().setAssetRoot(gametest::screenAssets());
        slider = make(SSLabelFormatPercent, "", "", "");
        slider->setPosition(512, 384);
        layer->addChild(slider);
    }
    // The callbacks capture the fixture, so a slider made here must not fire after the fixture is
    // gone.
    std::shared_ptr<SimpleSlider> make(SSLabelFormatTypes format, const std::string& atZero,
                                       const std::string& atHalf, const std::string& atFull) {
        return SimpleSlider::create(
            50, "sound_slider_empty.png", "sound_slider_full.png", "sound_slider_btn.png",
            "ARLRDBD.TTF", format, atZero, atHalf, atFull, [this] { calls.push_back("begin"); },
            [this](int v) { calls.push_back("change " + std::to_string(v)); },
            [this](int v) { calls.push_back("end " + std::to_string(v)); });
    }
    // Fractions are allowed: 20.5 gives x 158.8, half a unit inside value 20, where float rounding
    // cannot tip the result to 19.
    static engine::Vec2 atValue(float v) { return {kTrackX + 4 * v, kTrackY}; }
    // The tick after the injected touch lets the callbacks run before the caller looks at the
    // list.
    void touch(engine::TouchPhase phase, engine::Vec2 at) {
        app.injectTouch(phase, at);
        app.tick();
    }
};

TEST_F(Slider, NewSliderIgnoresTouchesUntilEnabled) {
    touch(engine::TouchPhase::Began, atValue(10));
    touch(engine::TouchPhase::Ended, atValue(10));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(slider->value(), 50);
    // Comparing with the slider's own position for 50 shows that the ignored touch did not move
    // the thumb either.
    EXPECT_EQ(slider->thumb().position().x, slider->getPositionFor(50).x);
}

TEST_F(Slider, TouchOnTheTrackJumpsThenTheEndReportsTheSameValueTwice) {
    slider->setEnabled(true);
    touch(engine::TouchPhase::Began, atValue(20.5f));
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "change 20"}));
    EXPECT_TRUE(slider->isTouching());
    touch(engine::TouchPhase::Ended, atValue(90)); // the thumb stays where the touch put it
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "change 20", "change 20", "end 20"}));
    // The fill bar is scaled by value over 100, so 20 gives 0.2.
    EXPECT_FLOAT_EQ(slider->fillBar().scaleX(), 0.2f);

    // With change-on-end the lift point counts; a cancelled touch ends the drag the same way.
    calls.clear();
    // The flag changes which point the end uses: 60 is reached by no Moved touch, so "change 60"
    // can only come from the point of the cancelled touch.
    slider->setSliderWillChangeOnEnd(true);
    touch(engine::TouchPhase::Began, atValue(30));
    touch(engine::TouchPhase::Moved, atValue(40));
    touch(engine::TouchPhase::Cancelled, atValue(60.5f));
    EXPECT_EQ(calls,
              (std::vector<std::string>{"begin", "change 30", "change 40", "change 60", "end 60"}));
}

TEST_F(Slider, DragHoldsTheThumbWithinTheTrackAndCutsTheValue) {
    slider->setEnabled(true);
    struct Case {
        float x;
        int value;
    };
    // The value is cut, not rounded: 99.9 lies at x 476.4 and reads 99, and 37.99 reads 37. The x
    // values -500 and 2000 lie past the track and are held at 0 and 100, and the last two cases
    // check that the exact ends are reachable.
    const Case cases[] = {{atValue(99.9f).x, 99}, {atValue(37.99f).x, 37}, {-500, 0}, {2000, 100},
                          {atValue(0).x, 0},      {atValue(100).x, 100}};
    // The point is given in the thumb's own coordinates, so the drag starts by gripping the thumb
    // wherever it stands.
    touch(engine::TouchPhase::Began, slider->thumb().convertToWorldSpace({30, 30}));
    for (const Case& c : cases) {
        touch(engine::TouchPhase::Moved, {c.x, 700}); // the height of the finger plays no part
        EXPECT_EQ(slider->value(), c.value) << c.x;
        EXPECT_EQ(slider->calculateNewSliderValue(), c.value) << c.x;
        // The small margin is for float rounding, since 76.8 has no exact float form.
        EXPECT_GE(slider->thumb().position().x, kTrackX - 1e-3f);
        EXPECT_LE(slider->thumb().position().x, kTrackX + 400 + 1e-3f);
        EXPECT_EQ(calls.back(), "change " + std::to_string(c.value));
    }
}

TEST_F(Slider, TouchesOffTheTrackAndThumbAreLeftToOthersAndNothingIsSwallowed) {
    slider->setEnabled(true);
    int behind = 0;
    auto listener = engine::TouchListener::create();
    // Returning false claims nothing, so this listener only counts the Began touches that get as
    // far as it.
    listener->onBegan = [&behind](const engine::Touch&) {
        ++behind;
        return false;
    };
    layer->addTouchListener(listener);
    touch(engine::TouchPhase::Began, {800, 384}); // inside the slider's box, off the track
    touch(engine::TouchPhase::Ended, {800, 384});
    EXPECT_TRUE(calls.empty());
    touch(engine::TouchPhase::Began, atValue(10)); // claimed by the slider, still offered on
    // One count comes from the touch at x 800 and one from the touch the slider claimed; Ended
    // touches are not counted.
    EXPECT_EQ(behind, 2);
    EXPECT_EQ(calls.front(), "begin");
}

TEST_F(Slider, DisabledMidDragIgnoresTheRestOfTheDrag) {
    slider->setEnabled(true);
    touch(engine::TouchPhase::Began, atValue(10));
    slider->setEnabled(false);
    touch(engine::TouchPhase::Moved, atValue(70));
    touch(engine::TouchPhase::Ended, atValue(70));
    // Neither the move nor the lift is reported, so the drag is left without its "end" callback.
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "change 10"}));
    EXPECT_EQ(slider->value(), 10);
    // Finishing by hand works on a disabled slider and reports the value held since the touch, 10
    // and not 70.
    slider->sliderShouldFinish();
    EXPECT_EQ(calls.back(), "end 10");
}

TEST_F(Slider, LabelTextFollowsTheValueAndIsNeverSeen) {
    struct Case {
        SSLabelFormatTypes format;
        const char *atZero, *atHalf, *atFull;
        int value;
        const char* text;
    };
    // The words replace the number only at exactly 0, 50 and 100. A value of 37 matches none of
    // them and is printed in the chosen format, as "37%" or "0.37".
    const Case cases[] = {
        {SSLabelFormatPercent, "", "", "", 50, "50%"},
        {SSLabelFormatFraction, "", "", "", 50, "0.50"},
        {SSLabelFormatPercent, "Off", "Half", "Full", 50, "Half"},
        {SSLabelFormatFraction, "Off", "Half", "Full", 0, "Off"},
        {SSLabelFormatPercent, "Off", "Half", "Full", 100, "Full"},
        {SSLabelFormatPercent, "Off", "Half", "Full", 37, "37%"},
        {SSLabelFormatFraction, "Off", "Half", "Full", 37, "0.37"},
    };
    for (const Case& c : cases) {
        auto labelled = make(c.format, c.atZero, c.atHalf, c.atFull);
        labelled->updateBarWith(c.value);
        EXPECT_EQ(labelled->valueLabel().string(), c.text) << c.value;
        // The text is kept up to date while the zero scale leaves the label without any width on
        // screen.
        EXPECT_EQ(labelled->valueLabel().scale(), 0.0f);
        EXPECT_TRUE(labelled->valueLabel().boundingBox().size.width == 0);
    }
}

} // namespace
