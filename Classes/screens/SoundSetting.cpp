// Build steps in order, then the touch handlers and the home callback. A button whose only
// running action is its pulse is idle; a second action means its tap bounce still runs (the
// progress line has no pulse: any action is its bounce). While the progress page is open
// this page is deaf, its sliders and home item switched off, so a touch on the progress page
// never moves a slider.
#include "screens/SoundSetting.h"

#include "host/NativeInterface.h"
#include "kit/GameTable.h"
#include "kit/SceneHelpers.h"
#include "kit/ScreenPlumbing.h"
#include "kit/VoiceClips.h"
#include "screens/PopUpScene.h"
#include "screens/ProgressPage.h"
#include "state/GameState.h"
#include "state/Progress.h"

#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Log.h"

#include <algorithm>
#include <cmath>

namespace {

// The progress line sits in the strip between the sound slider and the home item, in type a
// parent reads across the room.
const char* const kProgressFont = "ARLRDBD.TTF";
const float kProgressType = 30;
const engine::Color4 kProgressInk{40, 52, 90, 255};
const engine::Vec2 kProgressLinePosition{512, 163};
const engine::Size kProgressLineBox{600, 44};
// Above the page on the title's layer, where the title's own check would be.
const int kProgressPageZOrder = 50001;

void setMusicVolume(float volume) {
    engine::Audio::shared().setMusicVolume(volume);
}
void setEffectsVolume(float volume) {
    engine::Audio::shared().setEffectsVolume(volume);
}

} // namespace

std::shared_ptr<SoundSetting> SoundSetting::create() {
    return buildLayer(&SoundSetting::init);
}

void SoundSetting::init() {
    isParentScene = true;

    wireTouches(*this, &SoundSetting::onTouchBegan, &SoundSetting::onTouchMoved,
                &SoundSetting::onTouchEnded);

    auto overlay = createSprite(*this, "overlay.png", {512, 384}, -1, 0);
    overlay->setScaleX(2);
    createSprite(*this, "bg_for_parents.png", kPanelPosition, 0, 0);
    rateButton_ = createSprite(*this, "btn_rate.png", {352, 459.836f}, 1, 1);
    shareButton_ = createSprite(*this, "btn_share.png", {672, 459.836f}, 3, 3);

    homeItem_ =
        engine::MenuItemImage::create("btn_home.png", "btn_home.png",
                                      [this](engine::MenuItemImage& item) { HomeCallback(item); });
    homeItem_->setPosition(512, 102.983f);
    menu_ = engine::Menu::create({homeItem_});
    menu_->setPosition(0, 0);
    addChild(menu_, 20);

    const engine::Audio& audio = engine::Audio::shared();
    musicSlider_ = makeSlider(audio.musicVolume(), setMusicVolume, kMusicSliderPosition);
    soundSlider_ = makeSlider(audio.effectsVolume(), setEffectsVolume, kSoundSliderPosition);
    buildProgressLine();

    squeezeForWideScreen(*this);

    homeItem_->runAction(buttonPulse(1.0f));
    rateButton_->runAction(buttonPulse(1.0f));
    shareButton_->runAction(buttonPulse(1.0f));
}

// A slider opens on the volume as it is, so a parent who muted the sound sees it muted.
std::shared_ptr<SimpleSlider> SoundSetting::makeSlider(float volume, void (*setVolume)(float),
                                                       engine::Vec2 position) {
    auto toVolume = [setVolume](int value) { setVolume(value / 100.0f); };
    const int startValue = std::clamp(static_cast<int>(std::lround(volume * 100)), 0, 100);
    auto slider = SimpleSlider::create(
        startValue, "sound_slider_empty.png", "sound_slider_full.png", "sound_slider_btn.png",
        "ARLRDBD.TTF", SSLabelFormatPercent, "", "", "", [] {}, toVolume, toVolume);
    slider->setEnabled(true);
    slider->setPosition(position);
    addChild(slider, 0);
    return slider;
}

void SoundSetting::buildProgressLine() {
    progressButton_ = createSprite(*this, "btn_progress.png", kProgressLinePosition, -1, 2);
    progressLine_ = engine::Label::create("", kProgressFont, kProgressType, kProgressLineBox,
                                          engine::TextAlign::Center, engine::VerticalAlign::Center);
    progressLine_->setTextColor(kProgressInk);
    progressLine_->setPosition(kProgressLinePosition);
    addChild(progressLine_, 3);
    showProgressLine();
}

void SoundSetting::showProgressLine() {
    progressLine_->setString(engine::format(
        "Letters traced: %d of %d", Progress::shared().lettersTraced(), 2 * Progress::kLetters));
}

bool SoundSetting::onTouchBegan(const engine::Touch& touch) {
    if (progressPageOpen_)
        return true;
    const engine::Vec2 p = convertToNodeSpace(touch.location);
    if (rateButton_->boundingBox().contains(p) && rateButton_->numberOfRunningActions() == 1) {
        playClip(kButtonClip);
        NativeInterface::showReviewPrompt(true);
        rateButton_->runAction(buttonPress(1.0f));
    }
    if (shareButton_->boundingBox().contains(p) && shareButton_->numberOfRunningActions() == 1) {
        shareButton_->runAction(buttonPress(1.0f));
        playClip(kButtonClip);
        NativeInterface::OpenShareActivityWithScore(0.0f);
    }
    if (progressButton_->boundingBox().contains(p) &&
        progressButton_->numberOfRunningActions() == 0)
        openProgressPage();
    return true;
}

void SoundSetting::openProgressPage() {
    playClip(kButtonClip);
    progressButton_->runAction(buttonPress(1.0f));
    progressPageOpen_ = true;
    musicSlider_->setEnabled(false);
    soundSlider_->setEnabled(false);
    menu_->setEnabled(false);
    std::weak_ptr<engine::Node> page = shared_from_this();
    auto progressPage = ProgressPage::create([this, page] {
        if (!page.expired())
            progressPageClosed();
    });
    // On the title's layer, beside this page (which squeezes itself for wide screens a second
    // time): the progress page shares the title's squeeze only, so its letters keep their shape.
    engine::Node* host = parent() ? parent() : this;
    host->addChild(progressPage, kProgressPageZOrder);
}

void SoundSetting::progressPageClosed() {
    progressPageOpen_ = false;
    musicSlider_->setEnabled(true);
    soundSlider_->setEnabled(true);
    menu_->setEnabled(true);
    showProgressLine(); // it may have been cleared
}

void SoundSetting::onTouchMoved(const engine::Touch&) {}

void SoundSetting::onTouchEnded(const engine::Touch& touch) {
    const engine::Vec2 p = convertToNodeSpace(touch.location);
    engine::log("Vec2(%.0f,%.0f)", p.x, p.y);
}

void SoundSetting::HomeCallback(engine::MenuItemImage&) {
    isParentScene = false;
    homeItem_->runAction(buttonPress(1.0f));
    playClip(kButtonClip);
    isFountanSoundOn = false;
    runAction(engine::Sequence::create(
        {engine::Ease::create(engine::ScaleTo::create(0.5f, 0), engine::EaseCurve::BackInOut),
         engine::RemoveSelf::create()}));
}
