// The parents' page behind the parental check: music and sound volume sliders, rate and
// share buttons, a home button, and below the sliders one line of what the child has done
// ("Letters traced: 23 of 52") that opens the progress page. The volumes are the audio
// service's, for this run only; the progress is the device's own.
#pragma once

#include "screens/SimpleSlider.h"

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <memory>

class SoundSetting final : public engine::Layer {
public:
    static std::shared_ptr<SoundSetting> create();

    std::string className() const override { return "SoundSetting"; }

    /// Where the panel and its two sliders stand (the asset kit writes the sliders' labels on
    /// the panel's picture beside them).
    static constexpr engine::Vec2 kPanelPosition{512, 402.739f};
    static constexpr engine::Vec2 kMusicSliderPosition{802, 325};
    static constexpr engine::Vec2 kSoundSliderPosition{802, 216};

    /// The home item: the title takes touches again at once while the page shrinks away.
    void HomeCallback(engine::MenuItemImage& sender);

    const SimpleSlider& musicSlider() const { return *musicSlider_; }
    const SimpleSlider& soundSlider() const { return *soundSlider_; }
    /// The progress line as shown ("Letters traced: 23 of 52"); a tap opens the progress page.
    const engine::Label& progressLine() const { return *progressLine_; }
    /// True while the progress page is open over this page, which takes no touch then.
    bool isProgressPageOpen() const { return progressPageOpen_; }

    bool onTouchBegan(const engine::Touch& touch);
    void onTouchMoved(const engine::Touch& touch);
    void onTouchEnded(const engine::Touch& touch);

private:
    void init();
    /// A slider showing `volume` (0 … 1) as 0 … 100, calling `setVolume` as it moves.
    std::shared_ptr<SimpleSlider> makeSlider(float volume, void (*setVolume)(float),
                                             engine::Vec2 position);
    void buildProgressLine();
    void showProgressLine();
    void openProgressPage();
    void progressPageClosed();

    std::shared_ptr<engine::Sprite> rateButton_, shareButton_;
    std::shared_ptr<engine::Menu> menu_;
    std::shared_ptr<engine::MenuItemImage> homeItem_;
    std::shared_ptr<SimpleSlider> musicSlider_, soundSlider_;
    std::shared_ptr<engine::Label> progressLine_;
    std::shared_ptr<engine::Sprite> progressButton_;
    bool progressPageOpen_ = false;
};
