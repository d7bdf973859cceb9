// Build steps, then the touch handlers. The overlay claims every touch without swallowing it,
// so the game below still gets the same touches.
#include "kit/CloseClass.h"

#include "kit/GameTable.h"
#include "kit/Routes.h"
#include "kit/SceneHelpers.h"
#include "kit/ScreenPlumbing.h"
#include "kit/VoiceClips.h"
#include "state/GameState.h"

#include "engine/Audio.h"
#include "engine/Director.h"

namespace {

const float kKnobX = 70, kTargetX = 954, kBarY = 693;
const std::uint8_t kKnobOpacity = 150;
const float kLeaveFadeSeconds = 0.5f;
const char* const kDimmerPicture = "overlay.png";
const char* const kArrowPicture = "close_arrow.png";
const char* const kButtonPicture = "close_button.png";

} // namespace

std::shared_ptr<CloseClass> CloseClass::create() {
    return buildLayer(&CloseClass::init);
}

// The slot in the table is how finishBoard() later finds this control to scale it away, so a game
// that only calls create() and addChild() would keep its knob after the board is done.
std::shared_ptr<CloseClass> CloseClass::install(engine::Node& gameLayer, Game game, int tag) {
    auto overlay = create();
    gameLayer.addChild(overlay, kZOrder, tag);
    *gameRow(game).leaveControl = overlay;
    return overlay;
}

std::vector<std::string> CloseClass::pictures() {
    return {kDimmerPicture, kArrowPicture, kButtonPicture};
}

void CloseClass::init() {
    winSize = engine::Director::shared().designSize();
    scaleFactor = scaleFactorOf(winSize);
    const float sx = scaleFactor.x, sy = scaleFactor.y;

    dimmer = createSprite(*this, kDimmerPicture, {winSize.width / 2, winSize.height / 2}, -1, 0);
    dimmer->setScale(sx);
    // This must follow setScale(), which sets both axes: the width ends at 1.25 whatever the
    // window, and only the height keeps sx.
    dimmer->setScaleX(1.25f);
    dimmer->setVisible(false);
    closeArrow = createSprite(*this, kArrowPicture, {515, kBarY * sy}, -1, 1);
    closeArrow->setScale(sx);
    closeArrow->setVisible(false);
    closeTarget = createSprite(*this, kButtonPicture, {targetX(), kBarY * sy}, -1, 1);
    closeTarget->setScale(sx);
    closeTarget->setVisible(false);
    closeKnob = createSprite(*this, kButtonPicture, {knobRestX(), kBarY * sy}, -1, 1);
    closeKnob->setScale(sx);
    closeKnob->setOpacity(kKnobOpacity);

    wireTouches(*this, &CloseClass::touchBegan, &CloseClass::touchMoved, &CloseClass::touchEnded,
                &CloseClass::touchCancelled);
}

// The rest and target positions move apart by the same amount as I5Width grows: at 0 they are 70
// and 954, at 10 they are 50 and 974.
float CloseClass::knobRestX() const {
    return kKnobX - 2 * I5Width;
}

float CloseClass::targetX() const {
    return kTargetX + 2 * I5Width;
}

bool CloseClass::touchBegan(const engine::Touch& touch) {
    // The knob's box is in this layer's coordinates, so the touch is converted before the test.
    const engine::Vec2 p = convertToNodeSpace(touch.location);
    if (closeKnob->boundingBox().contains(p)) {
        dimmer->setVisible(true);
        playClip(kButtonClip);
        dragging = true;
        closeArrow->setVisible(true);
        closeTarget->setVisible(true);
    }
    // Touches that miss the knob are claimed too; dragging stays false for them, and the other
    // handlers use that flag to ignore them.
    return true;
}

void CloseClass::touchMoved(const engine::Touch& touch) {
    const engine::Vec2 p = convertToNodeSpace(touch.location);
    // Beyond either end the knob stays where it last was.
    if (dragging && p.x > knobRestX() && p.x < targetX())
        closeKnob->setPositionX(p.x);
}

void CloseClass::touchEnded(const engine::Touch&) {
    if (!dragging)
        return;
    // Overlapping boxes are enough, so the knob need not reach the target's centre. touchMoved()
    // keeps it short of that centre anyway, because its comparison is strict.
    if (closeKnob->boundingBox().intersects(closeTarget->boundingBox()))
        leave();
    else
        snapBack();
}

// A touch the system takes away lets the knob go like a release short of the target.
void CloseClass::touchCancelled(const engine::Touch&) {
    if (dragging)
        snapBack();
}

// The table of games says where each game's way back leads. The game ends here, not at its
// scene's exit half a second later: a timer firing in the fade would speak over the next screen.
void CloseClass::leave() {
    const GameRow* game = gameRowNumbered(WhichGameMiniGame);
    if (!game || !game->leaveKeepsIntroduction)
        OneTimeSoundCall = false;
    if (stopOnLeave)
        stopOnLeave();
    if (engine::Node* layer = parent())
        endScreen(*layer);
    engine::Audio::shared().stopAllEffects();
    engine::Director::shared().replaceSceneWith(
        [game] { return game ? wayBackFrom(game->game) : worldMapScene(); }, kLeaveFadeSeconds);
}

// Puts back the state init() left: the knob at its rest position, with dimmer, arrow and target
// hidden. Clearing dragging makes later moves do nothing until the knob is touched again.
void CloseClass::snapBack() {
    dimmer->setVisible(false);
    closeKnob->setPosition(knobRestX(), kBarY * scaleFactor.y);
    dragging = false;
    closeArrow->setVisible(false);
    closeTarget->setVisible(false);
}
