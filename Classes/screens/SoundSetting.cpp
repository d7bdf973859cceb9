// Build steps in order, then the touch handlers and the home callback. A button whose only
// running action is its pulse is idle; a second action means its tap bounce still runs (the
// clear button has no pulse: any action is its bounce). While the clear check is open the page
// is deaf, its sliders and home item switched off, so a key of the check under a finger
// never moves a slider.
#include "screens/SoundSetting.h"

#include "host/NativeInterface.h"
#include "kit/GameTable.h"
#include "kit/SceneHelpers.h"
#include "kit/ScreenPlumbing.h"
#include "kit/VoiceClips.h"
#include "screens/PopUpScene.h"
#include "state/GameState.h"
#include "state/Progress.h"

#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Log.h"

#include <algorithm>
#include <cmath>

namespace {

// The summary fills the strip between the sound slider and the panel's lower edge: the traced
// counts across it, then two columns clear of the home item in the middle.
const char* const kSummaryFont = "ARLRDBD.TTF";
const engine::Color4 kSummaryInk{40, 52, 90, 255};
struct SummaryPlace {
    engine::Vec2 position;
    float width, fontSize;
};
const SummaryPlace kSummaryPlaces[SoundSetting::kSummaryLines] = {
    {{512, 180}, 560, 18}, {{342, 161}, 250, 15}, {{682, 161}, 250, 15},
    {{342, 142}, 250, 15}, {{682, 142}, 250, 15},
};
const engine::Vec2 kClearButtonPosition{790, 100};
// Above the page on the title's layer, where the title's own check would be.
const int kClearCheckZOrder = 50001;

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
    buildSummary();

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

void SoundSetting::buildSummary() {
    for (int i = 0; i < kSummaryLines; ++i) {
        const SummaryPlace& place = kSummaryPlaces[i];
        auto label = engine::Label::create(
            "", kSummaryFont, place.fontSize, {place.width, place.fontSize * 1.3f},
            engine::TextAlign::Center, engine::VerticalAlign::Center);
        label->setShrinkToFit(true);
        label->setTextColor(kSummaryInk);
        label->setPosition(place.position);
        addChild(label, 2);
        summaryLines_[i] = label;
    }
    clearButton_ = createSprite(*this, "btn_clear_progress.png", kClearButtonPosition, -1, 2);
    showSummary();
}

void SoundSetting::showSummary() {
    const Progress::Summary s = Progress::shared().summary(&parentsName);
    const std::string* lines[kSummaryLines] = {&s.traced, &s.writtenMost, &s.notYet, &s.gamesPlayed,
                                               &s.wrongMost};
    for (int i = 0; i < kSummaryLines; ++i)
        summaryLines_[i]->setString(*lines[i]);
}

bool SoundSetting::onTouchBegan(const engine::Touch& touch) {
    if (clearCheckOpen_)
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
    if (clearButton_->boundingBox().contains(p) && clearButton_->numberOfRunningActions() == 0)
        askToClearProgress();
    return true;
}

void SoundSetting::askToClearProgress() {
    playClip(kButtonClip);
    clearButton_->runAction(buttonPress(1.0f));
    clearCheckOpen_ = true;
    musicSlider_->setEnabled(false);
    soundSlider_->setEnabled(false);
    menu_->setEnabled(false);
    std::weak_ptr<engine::Node> page = shared_from_this();
    auto check = PopUpScene::create([this, page](bool rightAnswer) {
        if (!page.expired())
            clearCheckClosed(rightAnswer);
    });
    // The page is squeezed for wide screens; the check lays itself out on the whole screen.
    engine::Node* host = parent() ? parent() : this;
    host->addChild(check, kClearCheckZOrder);
}

void SoundSetting::clearCheckClosed(bool rightAnswer) {
    clearCheckOpen_ = false;
    musicSlider_->setEnabled(true);
    soundSlider_->setEnabled(true);
    menu_->setEnabled(true);
    if (!rightAnswer)
        return;
    Progress::shared().clear();
    showSummary();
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
