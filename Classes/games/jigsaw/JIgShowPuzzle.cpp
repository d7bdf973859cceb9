// Build steps first (music, the picture and its cut pieces, the tray, the guide, the end panel
// and the leave control), then the touch handlers, then the timer callbacks and the cut.
//
// Locks: a cut piece at opacity 255 is loose and may be picked while it runs no action (so
// not while it flies back); 254 is placed for good. One finger at a time holds a piece.
#include "games/jigsaw/JIgShowPuzzle.h"

#include "games/jigsaw/JigsawTargets.h"
#include "kit/BoardEnd.h"
#include "kit/CloseClass.h"
#include "kit/EndPanel.h"
#include "kit/GuideCharacter.h"
#include "kit/RandomDraws.h"
#include "kit/SceneHelpers.h"
#include "kit/ScreenPlumbing.h"
#include "kit/VoiceClips.h"
#include "state/Game.h"
#include "state/GameState.h"
#include "state/LetterTables.h"

#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/RenderToImage.h"

namespace {

using engine::Vec2;

static_assert(JIgShowPuzzle::kPieces == kJigsawPieces, "one target per piece");

// After the closing line the picture pulses; each line has its own wait before the pulse.
constexpr float kPulseDelay[kCompletionClipCount] = {1.3f, 2.0f, 1.78f, 1.9f, 1.32f};

constexpr int kPictureZ = 1;
constexpr int kPieceZ = 0;
constexpr int kHeldZ = 2;
constexpr int kEndPanelZ = 11;
constexpr int kBurstZ = 20;

constexpr Vec2 kTrayStart{80, 80};
constexpr float kTrayGap = 50;
// A faint guide of the whole picture under the board.
constexpr std::uint8_t kFaintOpacity = 20;
constexpr float kWordClipSeconds = 4.0f;
constexpr float kRevealSeconds = 0.5f;

const char* const kMusic = "9_bg_jigsaw.mp3";
const char* const kOpeningClip = "Lets arrange jigsaw pieces in proper order.mp3";
constexpr float kOpeningTalkSeconds = 3.29f;

} // namespace

engine::ScenePtr JIgShowPuzzle::createScene() {
    return sceneHolding(buildLayer(&JIgShowPuzzle::init));
}

Vec2 JIgShowPuzzle::target(int i) {
    return kJigsawTargets[i - 1];
}

void JIgShowPuzzle::init() {
    openScreen(kMusic);
    OneTimeSoundCall = true;

    wireTouches(*this, &JIgShowPuzzle::touchBegan, &JIgShowPuzzle::touchMoved,
                &JIgShowPuzzle::touchEnded, &JIgShowPuzzle::touchCancelled);
    createSprite(*this, "bg_jigsaw.png", {winSize.width / 2, winSize.height / 2}, -1, 0)
        ->setScale(scaleFactor.x);
    playClip(kOpeningClip);

    P = engine::randomInt(1, 26);
    wholePicture = createSprite(*this, engine::format("jigsaw_%d.png", P),
                                {winSize.width / 2 + 100, scaleFactor.y * 467}, -1, kPictureZ);
    wholePicture->setScale(scaleFactor.x);
    cutPieces();
    wholePicture->setOpacity(kFaintOpacity);
    layOutTray();

    GuideSetup setup;
    setup.position = {120, 188};
    guide = createGuideCharacter(*this, setup);
    talk(guide, kOpeningTalkSeconds);

    EndPanelSetup panel;
    panel.z = kEndPanelZ;
    panel.buttonPosition = {931 + 2 * I5Width, scaleFactor.y * 73};
    panel.buttonScale = scaleFactor.x;
    panel.destination = &JIgShowPuzzle::createScene;
    endLayer = EndPanel::install(*this, panel);

    squeezeForWideScreen(*this);
    schedule(
        "timerUpdateCheck", [this](float) { timerUpdateCheck(); }, 0);
    CloseClass::install(*this, Game::JIgShowPuzzle);
}

void JIgShowPuzzle::cutPieces() {
    for (int i = 1; i <= kPieces; ++i) {
        masks[i] =
            createSprite(*this, engine::format("jigsaw_piece_%d.png", i), target(i), i, kPieceZ);
        pieces[i] = maskedSpriteWithSprite(*wholePicture, *masks[i]);
        pieces[i]->setScale(kTrayScale);
        addChild(pieces[i], kPieceZ, i);
        masks[i]->setVisible(false);
        // Added after its piece, so it draws above it.
        fronts[i] = createSprite(*this, engine::format("jigsaw_piece_%d_front.png", i), target(i),
                                 i, kPieceZ);
    }
}

// One row at y = 80 in a random order, neighbours 50 points apart at the tray's scale.
void JIgShowPuzzle::layOutTray() {
    const std::vector<int> order = randomOrder(1, kPieces);
    float x = kTrayStart.x;
    for (std::size_t n = 0; n < order.size(); ++n) {
        engine::Sprite& p = *pieces[order[n]];
        if (n > 0) {
            const engine::Sprite& previous = *pieces[order[n - 1]];
            x = std::trunc(std::trunc(x + previous.contentSize().width / 4) + kTrayGap +
                           p.contentSize().width / 4);
        }
        p.setPosition(x, kTrayStart.y);
    }
}

// --- Touches -------------------------------------------------------------------------------

bool JIgShowPuzzle::touchBegan(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    // A second finger does not take a piece out of the first one's hand.
    if (selected != 0)
        return true;
    for (int i = 1; i <= kPieces; ++i) {
        engine::Sprite& p = *pieces[i];
        if (!p.boundingBox().contains(touchPoint) || p.numberOfRunningActions() != 0 ||
            p.opacity() != kLoose)
            continue;
        playClip(kButtonClip);
        returnPosition = p.position();
        p.setLocalZOrder(kHeldZ);
        p.setScale(kHeldScale);
        selected = i;
        holdingTouch = touch.id;
    }
    return true;
}

void JIgShowPuzzle::touchMoved(const engine::Touch& touch) {
    if (selected == 0 || touch.id != holdingTouch)
        return;
    touchPoint = convertToNodeSpace(touch.location);
    pieces[selected]->setPosition(touchPoint);
}

void JIgShowPuzzle::touchEnded(const engine::Touch& touch) {
    if (selected == 0 || touch.id != holdingTouch)
        return;
    touchPoint = convertToNodeSpace(touch.location);
    // The lowest-numbered target inside the piece's box (at its held size) decides.
    const engine::Rect box = pieces[selected]->boundingBox();
    int k = 0;
    for (int i = 1; i <= kPieces && k == 0; ++i)
        if (box.contains(target(i)))
            k = i;
    if (k != 0 && k == selected) {
        place(selected);
        return;
    }
    if (k != 0)
        engine::log("CountMove %d", placed);
    sendBack(selected);
}

// A touch taken away by the system drops nothing in place: the piece goes home.
void JIgShowPuzzle::touchCancelled(const engine::Touch& touch) {
    if (selected == 0 || touch.id != holdingTouch)
        return;
    touchPoint = convertToNodeSpace(touch.location);
    sendBack(selected);
}

void JIgShowPuzzle::place(int i) {
    engine::Audio::shared().stopAllEffects();
    playClip(kParticleClip);
    AddParticle(*this, kGameComplete2Particles, {512, 384}, false, true, kBurstZ);
    engine::Sprite& p = *pieces[i];
    p.runAction(engine::Spawn::create({engine::MoveTo::create(kFlySeconds, target(i)),
                                       engine::ScaleTo::create(kFlySeconds, 1.0f)}));
    Appreciation();
    talk(guide, 1.0f, kAnswerTalkAnimation);
    selected = 0;
    holdingTouch = -1;
    ++placed;
    p.setOpacity(kPlaced);
    p.setLocalZOrder(kPieceZ);
    playClip(engine::format("jig_show_place (%d).mp3", engine::randomInt(1, 9)));
    if (placed == kPieces && !completed)
        complete();
}

void JIgShowPuzzle::sendBack(int i) {
    engine::Sprite& p = *pieces[i];
    if (p.opacity() == kLoose) {
        p.setLocalZOrder(kPieceZ);
        p.setScale(kTrayScale);
        p.runAction(engine::MoveTo::create(kFlySeconds, returnPosition));
    }
    selected = 0;
    holdingTouch = -1;
    engine::log("Vec2(%.0f,%.0f)", touchPoint.x, touchPoint.y);
}

void JIgShowPuzzle::complete() {
    talk(guide, 4.7f, kAnswerTalkAnimation);
    const int line = engine::randomInt(1, kCompletionClipCount);
    sayInTurn(*this, 1.0f, {completionClip(line), {wordClip(P, Sound[P]), kWordClipSeconds}});
    wholePicture->runAction(engine::Sequence::create({engine::Delay::create(kPulseDelay[line - 1]),
                                                      engine::ScaleTo::create(0.5f, 1.1f),
                                                      engine::ScaleTo::create(0.5f, 1.0f)}));
    finishBoard(*guide, Game::JIgShowPuzzle);
    SCHEDULE_ONCE(timerUpdate, kEndPanelSeconds);
    endLayer->arriveAfter(kEndPanelSeconds);
    completed = true;
    playClip(kParticleClip);
    AddParticle(*this, kGameComplete2Particles, {512, 384}, false, true, kBurstZ);
    schedule(
        "revealPicture", [this](float) { revealPicture(); }, kRevealSeconds);
}

// --- Timer callbacks -----------------------------------------------------------------------

void JIgShowPuzzle::timerUpdateCheck() {
    for (int i = 1; i <= kPieces; ++i) {
        fronts[i]->setPosition(pieces[i]->position());
        fronts[i]->setScaleX(pieces[i]->scaleX());
        fronts[i]->setScaleY(pieces[i]->scaleY());
    }
}

void JIgShowPuzzle::Appreciation() {
    sayPraise(false);
}

// The pieces give way to the whole picture; the decorations stay where the pieces were.
void JIgShowPuzzle::revealPicture() {
    if (revealed)
        return;
    for (int i = 1; i <= kPieces; ++i) {
        masks[i]->setVisible(false);
        masks[i]->setOpacity(0);
        pieces[i]->setVisible(false);
    }
    wholePicture->setOpacity(255);
    revealed = true;
}

void JIgShowPuzzle::timerUpdate() {
    celebrateBoard(*guide, *this, 0, 9);
}

// --- The cut -------------------------------------------------------------------------------

// The mask, tinted black, is copied into a target of its size (one, zero); the picture is
// drawn over it where it lies relative to the mask, weighed by what the mask left there
// (destination alpha, zero). Our targets hand back rows top first, so the image needs no flip.
std::shared_ptr<engine::Sprite> JIgShowPuzzle::maskedSpriteWithSprite(const engine::Sprite& picture,
                                                                      const engine::Sprite& mask) {
    const float width = mask.contentSize().width * mask.scaleX();
    const float height = mask.contentSize().height * mask.scaleY();
    const int pixelWidth = static_cast<int>(width), pixelHeight = static_cast<int>(height);
    if (pixelWidth <= 0 || pixelHeight <= 0)
        return engine::Sprite::createWithImage(nullptr);

    auto copyOf = [](const engine::Sprite& original) {
        auto copy = engine::Sprite::createWithImage(original.image());
        copy->setPosition(original.position());
        copy->setRotation(original.rotation());
        copy->setOpacity(original.opacity());
        copy->setScaleX(original.scaleX());
        copy->setScaleY(original.scaleY());
        return copy;
    };
    auto maskCopy = copyOf(mask);
    auto pictureCopy = copyOf(picture);
    maskCopy->setColor({0, 0, 0});
    maskCopy->setPosition(width / 2, height / 2);
    pictureCopy->setPosition(picture.position() - mask.position() + maskCopy->position());
    maskCopy->setBlendFunc({engine::kGlOne, engine::kGlZero});
    pictureCopy->setBlendFunc({engine::kGlDstAlpha, engine::kGlZero});

    auto holder = engine::Node::create();
    holder->addChild(maskCopy);
    holder->addChild(pictureCopy);
    const auto image = engine::renderToImage(
        *holder, pixelWidth, pixelHeight,
        {{0, 0}, {static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)}});
    return engine::Sprite::createWithImage(image);
}
