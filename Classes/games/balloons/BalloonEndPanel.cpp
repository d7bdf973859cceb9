// Lock: a next button that runs an action is busy (its press is a 1 s move by nothing); so
// that it can answer before it shows, its delayed showing runs on the panel, not on it.
#include "games/balloons/BalloonEndPanel.h"

#include "app/GameState.h"
#include "kit/SceneHelpers.h"
#include "kit/VoiceClips.h"

#include "engine/Actions.h"
#include "engine/Log.h"

namespace {

using engine::Vec2;

// Builds a word panel complete but out of view, brings it in on request and judges presses on its
// next button. The panel's x position is also its state: init parks it at kParkedX, comeIn sets it
// to 0, and pressNext refuses everything until isIn finds that 0.
constexpr float kParkedX = 11111;
constexpr int kPanelZ = 9999;
constexpr float kShowNextAfterSeconds = 3.0f;
constexpr float kNextBusySeconds = 1.0f;
constexpr float kBreathSeconds = 0.7f;

} // namespace

std::shared_ptr<BalloonEndPanel> BalloonEndPanel::create(int letter, Vec2 scaleFactor) {
    auto panel = std::make_shared<BalloonEndPanel>();
    panel->init(letter, scaleFactor);
    return panel;
}

void BalloonEndPanel::init(int letter, Vec2 scaleFactor) {
    const float sx = scaleFactor.x;
    setPosition(kParkedX, 0);

    auto dimmer = createSprite(*this, "overlay.png", {512, 384}, -1, kPanelZ);
    dimmer->setScaleX(1.25f);
    createSprite(*this, "bg_panel_touch_letter.png", {512, 372.739f}, -1, kPanelZ)->setScale(sx);

    nextButton = createSprite(*this, "btn_next.png", {960 + 2 * I5Width, 73}, -1, kPanelZ);
    nextButton->setScale(sx);
    nextButton->setVisible(false);

    panelObject = createSprite(*this, engine::format("touch_letter_obj_%d.png", letter),
                               {523.244f, 166}, -1, kPanelZ);
    panelObject->setAnchorPoint({0.5f, 0});
    panelObject->setScale(sx);
    panelObject->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::ScaleTo::create(kBreathSeconds, sx, 0.95f * sx),
                                  engine::ScaleTo::create(kBreathSeconds, sx, sx)})));

    panelLabel = createSprite(*this, engine::format("touch_letter_label_%d.png", letter),
                              {516.873f, 605.862f}, -1, kPanelZ);
    panelLabel->setScale(sx);

    // Shares its z-order with the other children, so it is added last to lie in front of them.
    AddParticle(*this, kFullScreenParticles, {512, 768}, false, true, kPanelZ);
}

void BalloonEndPanel::comeIn(float delaySeconds) {
    // Place jumps to exactly 0, the value isIn compares with. Both sequences start now and run
    // side by side: after comeIn(1) the panel is in at 1 s and the button shows at 3 s.
    runAction(engine::Sequence::create(
        {engine::Delay::create(delaySeconds), engine::Place::create({0, 0})}));
    runAction(engine::Sequence::create(
        {engine::Delay::create(kShowNextAfterSeconds),
         engine::CallFunction::create([button = nextButton] { button->setVisible(true); })}));
}

bool BalloonEndPanel::pressNext(Vec2 location) {
    // Visibility is not asked about, so a press between those two moments counts. The location is
    // converted because the button's box is in the panel's space.
    if (!isIn() || nextButton->numberOfRunningActions() != 0 ||
        !nextButton->boundingBox().contains(convertToNodeSpace(location)))
        return false;
    // Moves nothing; it is there to be counted as a running action. A second press 0.4 s later is
    // refused, one after the full second is taken.
    nextButton->runAction(engine::MoveBy::create(kNextBusySeconds, {0, 0}));
    return true;
}
