// Build steps, then the button's tap and the leaving. The panel listens to touches itself;
// the game below still gets every touch and tells by isIn() whether its board is over.
#include "kit/EndPanel.h"

#include "kit/SceneHelpers.h"
#include "kit/ScreenPlumbing.h"
#include "kit/VoiceClips.h"
#include "state/GameState.h"

#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Log.h"

namespace {

const int kChildZ = 9999;
const engine::Vec2 kDimmerPosition{512, 384};
const float kDimmerWidening = 1.25f;
const engine::Vec2 kParticlesPosition{512, 768};

} // namespace

std::shared_ptr<EndPanel> EndPanel::install(engine::Node& gameLayer, EndPanelSetup setup) {
    const int z = setup.z;
    auto panel = buildLayer(&EndPanel::init, std::move(setup));
    gameLayer.addChild(panel, z);
    return panel;
}

void EndPanel::init(EndPanelSetup setup) {
    setup_ = std::move(setup);
    setPosition(kParkedX, 0);
    if (setup_.dimmed) {
        auto dimmer = createSprite(*this, "overlay.png", kDimmerPosition, -1, kChildZ);
        dimmer->setScaleX(kDimmerWidening);
    }
    button_ = createSprite(*this, setup_.buttonPicture, setup_.buttonPosition, -1, kChildZ);
    button_->setScale(setup_.buttonScale);
    button_->setVisible(!setup_.buttonHidden);
    wireTouches(*this, &EndPanel::touchBegan);
}

// The particles last 2 s: started with the parked panel they would be long gone by now.
void EndPanel::arriveAfter(float delaySeconds) {
    runAction(engine::Sequence::create(
        {engine::Delay::create(delaySeconds), engine::Place::create({0, 0}),
         engine::CallFunction::create([this] {
             if (setup_.particlesZ >= 0)
                 AddParticle(*this, kFullScreenParticles, kParticlesPosition, false, true,
                             setup_.particlesZ);
         })}));
}

// The wait runs on the panel, not on the button, which would count as busy while it waits.
void EndPanel::showButtonAfter(float delaySeconds) {
    runAction(engine::Sequence::create(
        {engine::Delay::create(delaySeconds),
         engine::CallFunction::create([button = button_] { button->setVisible(true); })}));
}

bool EndPanel::touchBegan(const engine::Touch& touch) {
    if (!isIn() || !button_->isVisible() || button_->numberOfRunningActions() != 0 ||
        engine::Director::shared().isLeaving(*this) ||
        !button_->boundingBox().contains(convertToNodeSpace(touch.location)))
        return false;
    const bool now = setup_.leaveDelaySeconds <= 0;
    if (now)
        clearForLeaving();
    playClip(kButtonClip);
    button_->runAction(engine::MoveBy::create(kBusySeconds, {0, 0}));
    if (now)
        replaceScene();
    else
        SCHEDULE_ONCE(leave, setup_.leaveDelaySeconds);
    return true;
}

void EndPanel::leave() {
    clearForLeaving();
    replaceScene();
}

void EndPanel::clearForLeaving() {
    if (engine::Node* game = parent())
        endScreen(*game);
    engine::PictureCache::shared().clear();
    if (setup_.stopsEffects)
        engine::Audio::shared().stopAllEffects();
    if (setup_.resetsIntroduction)
        OneTimeSoundCall = false;
}

void EndPanel::replaceScene() {
    if (!setup_.destination) {
        engine::log("EndPanel: its button leads nowhere");
        return;
    }
    engine::Director::shared().replaceSceneWith(setup_.destination, setup_.fadeSeconds);
}
