// Build steps in order, then the touch handlers, then the timer callbacks. The corner buttons
// use the running-action count as their lock: a button that runs an action is busy.
#include "screens/MainScene.h"

#include "host/NativeInterface.h"
#include "kit/GuideCharacter.h"
#include "kit/Routes.h"
#include "kit/SceneHelpers.h"
#include "kit/ScreenPlumbing.h"
#include "kit/VoiceClips.h"
#include "screens/PopUpScene.h"
#include "screens/SoundSetting.h"
#include "state/GameState.h"

#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

const char* const kThemeMusic = "bg_main.mp3";
const char* const kTitleClip = "Ilvoras ABC Yonderly.mp3";
const float kTitleClipSeconds = 2.4f;
const float kTitleTalkSeconds = 2.36f;
const char* const kPlayClip = "btn_play.mp3";
const int kPopUpZOrder = 5000;
const int kSoundSettingZOrder = 50000;

} // namespace

std::shared_ptr<MainScene> MainScene::create() {
    return buildLayer(&MainScene::init);
}

void MainScene::init() {
    FlagForWorld = true;
    // A title left while its check or page was open must not lock the next one.
    IsPopUpScene = false;
    IsCheckAns = false;
    isParentScene = false;
    engine::PictureCache::shared().clear();
    winSize = engine::Director::shared().designSize();
    scaleFactor = scaleFactorOf(winSize);
    const float sx = scaleFactor.x, sy = scaleFactor.y;

    if (!isMusicOn) {
        isMusicOn = true;
        engine::Audio::shared().playMusic(kThemeMusic, true);
    }
    sayTitle();

    background_ =
        createSprite(*this, "bg_default.png", {winSize.width / 2, winSize.height / 2}, -1, 0);
    background_->setScaleX(sx);
    background_->setScaleY(sy);
    title_ = createSprite(*this, "default_title.png", {649.882f * sx, 470.564f * sy}, -1, 0);
    title_->setScale(sx);
    playButton_ = createSprite(*this, "btn_play.png", {512 * sx, 82.488f * sy}, -1, 0);
    playButton_->setScale(sy);
    parentsButton_ = createSprite(*this, "btn_for_parents.png",
                                  {58.81f * sx - 2 * I5Width, 42.277f * sy}, -1, 20);
    parentsButton_->setScale(sy);
    moreButton_ =
        createSprite(*this, "btn_more.png", {965.19f * sx + 2 * I5Width, 42.277f * sy}, -1, 20);
    moreButton_->setScale(sy);
    holdPicture_ = createSprite(*this, "btn_hold_for_3.png", {512 * sx, 384 * sy}, -1, 999);
    holdPicture_->setScale(0);

    title_->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::Delay::create(0.5f), engine::ScaleTo::create(0.5f, 1.05f * sx),
         engine::Ease::create(engine::ScaleTo::create(0.5f, sx), engine::EaseCurve::ElasticInOut,
                              0.3f)})));
    playButton_->runAction(buttonPulse(sy));

    wireTouches(*this, &MainScene::touchBegan, nullptr, &MainScene::touchEnded,
                &MainScene::touchEnded);
    scheduleUpdate();

    buildGuide();

    if (isIphone) {
        setScaleX(kWideScreenSqueeze);
        background_->setScaleX(1.2f * sx);
    }
}

void MainScene::buildGuide() {
    GuideSetup setup;
    setup.position = {120, 168};
    setup.firstAnimation = engine::format("still_%d", engine::randomInt(1, 5));
    guide = createGuideCharacter(*this, setup);
    guide->runAction(talkSequence(guide, kTitleTalkSeconds));
}

void MainScene::sayTitle() {
    sayInTurn(*this, 0, {{kTitleClip, kTitleClipSeconds}});
}

bool MainScene::touchBegan(const engine::Touch& touch) {
    if (IsPopUpScene || isParentScene)
        return false;
    const engine::Vec2 p = convertToNodeSpace(touch.location);
    const float sy = scaleFactor.y;

    // The layer runs an action only while the spoken title lasts.
    if (title_->boundingBox().contains(p) && numberOfRunningActions() == 0) {
        guide->runAction(talkSequence(guide, kTitleTalkSeconds));
        sayTitle();
    }
    // Opacity 254 marks a pressed play button: it takes no second tap during the fade.
    if (playButton_->boundingBox().contains(p) && playButton_->opacity() == 255) {
        engine::PictureCache::shared().clear();
        engine::Audio::shared().stopAllEffects();
        playButton_->setOpacity(254);
        playClip(kPlayClip);
        playButton_->runAction(buttonPress(sy));
        engine::Director::shared().replaceSceneWith(&worldMapScene, 0.5f);
    }
    // The 3 s do-nothing move marks the more button busy for the whole countdown.
    if (moreButton_->boundingBox().contains(p) && moreButton_->numberOfRunningActions() == 0) {
        playClip(kButtonClip);
        startHoldCountdown(*holdPicture_);
        SCHEDULE_ONCE(OpenMoreApp, 3.0f);
        moreButton_->runAction(engine::MoveBy::create(3.0f, {0, 0}));
        moreButton_->runAction(engine::ScaleTo::create(0.1f, 0.9f * sy));
    }
    // One check at a time: none while the page a right answer opens is on its way.
    if (parentsButton_->boundingBox().contains(p) &&
        parentsButton_->numberOfRunningActions() == 0 && !IsCheckAns && !pageOpening_) {
        IsPopUpScene = true;
        addChild(PopUpScene::create(), kPopUpZOrder);
    }
    return true;
}

// Any claimed touch that ends, a second finger's too, calls the more-apps countdown off.
void MainScene::touchEnded(const engine::Touch&) {
    moreButton_->stopAllActions();
    moreButton_->runAction(engine::ScaleTo::create(0.1f, scaleFactor.y));
    endHoldCountdown(*holdPicture_);
    unschedule("OpenMoreApp");
}

void MainScene::update(float) {
    if (!IsCheckAns)
        return;
    IsCheckAns = false;
    pageOpening_ = true;
    SCHEDULE_ONCE(PopUpSoundCall, 0.5f);
}

void MainScene::PopUpSoundCall() {
    pageOpening_ = false;
    if (engine::Director::shared().isLeaving(*this))
        return; // play was tapped after the right answer: the world map comes instead
    if (IsPopUpScene || isParentScene)
        return; // a page never opens over a check, nor a second one over the first
    isParentScene = true;
    addChild(SoundSetting::create(), kSoundSettingZOrder);
}

void MainScene::OpenMoreApp() {
    if (engine::Director::shared().isLeaving(*this))
        return;
    moreButton_->runAction(engine::ScaleTo::create(0.1f, scaleFactor.y));
    holdPicture_->setScale(0);
    NativeInterface::ShowMoreAppsList();
}
