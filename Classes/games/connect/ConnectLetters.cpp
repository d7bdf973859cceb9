// Build steps in order (board, cards, guide, end panel, leave control), then the touch
// handlers, then the timer callbacks.
//
// Locks: a card at opacity 255 may be picked or named as a drag's end; 254 marks the card a
// drag started on (and the one it was released on), and every release puts all cards back to
// 255 at once. Joined pairs are kept out of play by pairConnected, not by opacity. A pick locks
// further picks for 0.3 s (pickLocked, cleared by StartTouch). One finger draws at a time
// (dragFinger): the others neither bend its line nor end it.
#include "games/connect/ConnectLetters.h"

#include "kit/BoardEnd.h"
#include "kit/CloseClass.h"
#include "kit/EndPanel.h"
#include "kit/GuideCharacter.h"
#include "kit/RandomDraws.h"
#include "kit/SceneHelpers.h"
#include "kit/ScreenPlumbing.h"
#include "kit/VoiceClips.h"
#include "state/GameState.h"
#include "state/Progress.h"

#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using engine::Vec2;

constexpr std::uint8_t kFree = 255;
constexpr std::uint8_t kMarked = 254;

// Lines lie beneath the cards, so their ends disappear under the card pictures. They share z 0
// with the background and show above it because they are added later.
constexpr int kLineZ = 0;
constexpr int kCardZ = 11;
constexpr int kParticleZ = 20;

constexpr float kSlotX[ConnectLetters::kPairs] = {359.224f, 534.038f, 708.852f, 883.666f};
constexpr float kCapitalRowY = 535.582f;
constexpr float kSmallRowY = 231.702f;

/// The line picture's length in points; its x-scale is the drag's length over this.
constexpr float kLineLength = 602;
constexpr float kPickLockSeconds = 0.3f;
constexpr Vec2 kGuidePosition{130, 48};

const char* const kMusic = "3_capital_small.mp3";
const char* const kIntroClip =
    "Hello friends Can you help me to connect capital alphabet with small alphabet.mp3";
constexpr float kIntroSeconds = 5.16f;
const char* const kCardPicture = "connect_bg.png";
const char* const kJoinedCardPicture = "connected_bg.png";
const char* const kLinePicture = "connect_lines_1.png";

// Style comes first, then the letter's number: style 4 and letter 7 give connect_letter_4_7.png.
std::string letterPicture(int style, int letter) {
    return engine::format("connect_letter_%d_%d.png", style, letter);
}

} // namespace

engine::ScenePtr ConnectLetters::createScene() {
    return sceneHolding(create());
}

std::shared_ptr<ConnectLetters> ConnectLetters::create() {
    return buildLayer(&ConnectLetters::init);
}

// --- Building the board ----------------------------------------------------------------------

void ConnectLetters::init() {
    openScreen(kMusic);
    const float sx = scaleFactor.x;

    wireTouches(*this, &ConnectLetters::touchBegan, &ConnectLetters::touchMoved,
                &ConnectLetters::touchEnded, &ConnectLetters::touchCancelled);

    auto background = createSprite(*this, "bg_connect_letters.png",
                                   {winSize.width / 2, winSize.height / 2}, -1, 0);
    background->setScale(sx);

    dragLine = createSprite(*this, kLinePicture, {512, 384}, 0, kLineZ);
    dragLine->setAnchorPoint({0, 0.5f});
    dragLine->setVisible(false);
    dragLine->runAction(engine::RepeatForever::create(
        engine::FrameAnimation::create({"connect_lines_1.png", "connect_lines_2.png"}, 0.1f)));

    drawLetters();
    buildCards();
    placeCards();

    GuideSetup setup;
    setup.position = kGuidePosition;
    guide = createGuideCharacter(*this, setup);
    if (introduceOnce()) {
        playClip(kIntroClip);
        talk(guide, kIntroSeconds);
    }

    squeezeForWideScreen(*this);

    buildEndPanel();

    CloseClass::install(*this, Game::ConnectLetters);
}

void ConnectLetters::drawLetters() {
    // The letters must differ: with one letter in two pairs, two cards would look like a match and
    // still be refused, since matching goes by pair and not by letter.
    const std::vector<int> letters = drawDistinct(kPairs, 1, 26);
    std::copy(letters.begin(), letters.end(), pairLetter.begin());
}

void ConnectLetters::buildCards() {
    const float sx = scaleFactor.x;
    // Makes one card with its letter as a child and hands the letter back through the reference,
    // so that join and complete can animate the letter without the card. The card gets no position
    // here; placeCards does that.
    auto card = [this, sx](int pair, int style, std::shared_ptr<engine::Sprite>& picture) {
        const std::string name = engine::format("%d", pairLetter[pair]);
        auto cardPicture = engine::Sprite::create(kCardPicture);
        cardPicture->setScale(sx);
        cardPicture->setName(name);
        // Both cards of a pair carry the same tag, pair + 1, and equal tags are what counts as a
        // match. Tags start at 1 because 0 stands for no card. The name holds the letter's number,
        // which pick reads back for the voice clip.
        addChild(cardPicture, kCardZ, pair + 1);
        picture = engine::Sprite::create(letterPicture(style, pairLetter[pair]));
        picture->setAnchorPoint({0.5f, 0.5f});
        // Starts invisible and grows to full size after 0.1 s for the first pair up to 0.4 s for
        // the fourth.
        picture->setScale(0);
        picture->setName(name);
        picture->setPosition(
            {cardPicture->contentSize().width / 2, cardPicture->contentSize().height / 2});
        cardPicture->addChild(picture, kCardZ, pair + 1);
        // The letters pop in one after another.
        picture->runAction(
            engine::Sequence::create({engine::Delay::create(0.1f * static_cast<float>(pair + 1)),
                                      engine::ScaleTo::create(0.3f, 1.0f)}));
        return cardPicture;
    };
    for (int j = 0; j < kPairs; ++j) {
        letterStyle[j] = engine::randomInt(1, 2);
        capitalCard[j] = card(j, letterStyle[j], capitalLetter[j]);
    }
    // Capital style 1 goes with small style 4, capital style 2 with small style 3.
    for (int j = 0; j < kPairs; ++j) {
        // The entry is overwritten: from here on letterStyle holds the small letter's style, not
        // the capital's.
        letterStyle[j] = letterStyle[j] == 1 ? 4 : 3;
        smallCard[j] = card(j, letterStyle[j], smallLetter[j]);
    }
}

void ConnectLetters::placeCards() {
    auto placeRow = [](const std::array<std::shared_ptr<engine::Sprite>, kPairs>& row, float y) {
        // Each row gets an order of its own, so partners need not face each other. With the order
        // 3, 1, 4, 2 the third pair's card takes the leftmost slot. Only positions are shuffled;
        // index i still means pair i in every array.
        const std::vector<int> order = randomOrder(1, kPairs);
        for (int slot = 0; slot < kPairs; ++slot)
            row[order[slot] - 1]->setPosition({kSlotX[slot], y});
    };
    placeRow(capitalCard, kCapitalRowY);
    placeRow(smallCard, kSmallRowY);
}

void ConnectLetters::buildEndPanel() {
    EndPanelSetup setup;
    setup.buttonPosition = {931 + 2 * I5Width, 73};
    setup.buttonScale = scaleFactor.x;
    setup.particlesZ = 99999;
    // The button leads to a new scene of this same game, which draws fresh letters.
    setup.destination = &ConnectLetters::createScene;
    endPanel = EndPanel::install(*this, setup);
}

// --- Touches ---------------------------------------------------------------------------------

// A second down of the drawing finger (its up was lost) starts afresh; another finger picking
// a card once the pick lock is over takes the line over.
bool ConnectLetters::touchBegan(const engine::Touch& touch) {
    if (drawing && touch.id == dragFinger)
        resetDrag();
    const Vec2 at = convertToNodeSpace(touch.location);
    engine::Sprite* picked = nullptr;
    for (int i = 0; i < kPairs; ++i)
        for (engine::Sprite* card : {capitalCard[i].get(), smallCard[i].get()})
            if (card->boundingBox().contains(at) && card->opacity() == kFree && !pairConnected[i])
                picked = card;
    if (!picked || pickLocked)
        return true;
    if (drawing)
        resetDrag();
    touchPoint = at;
    pick(*picked, touch.id);
    return true;
}

void ConnectLetters::pick(engine::Sprite& card, int finger) {
    talk(guide, 0.3f);
    pickLocked = true;
    SCHEDULE_ONCE(StartTouch, kPickLockSeconds);
    playClipAlone(letterClip(std::atoi(card.name().c_str())));
    card.setOpacity(kMarked);
    lineStart = touchPoint;
    startTag = card.tag();
    dragFinger = finger;
    dragLine->setPosition(touchPoint);
    dragLine->setVisible(true);
    orientLine();
    drawing = true;
}

void ConnectLetters::orientLine() {
    const Vec2 p = dragLine->position(), t = touchPoint;
    // The factor turns radians into degrees, and the 90 fits the angle to a picture that points
    // right. A finger 100 to the right of the start gives -90 + 90 = 0, the picture as drawn; one
    // straight below gives 0 + 90, a quarter turn clockwise.
    dragLine->setRotation(std::atan2(p.x - t.x, p.y - t.y) * 57.29578f + 90);
    // A drag of 301 points gives a scale of 0.5.
    dragLine->setScaleX(std::fabs(p.distance(t) / kLineLength));
}

void ConnectLetters::touchMoved(const engine::Touch& touch) {
    if (!drawing || touch.id != dragFinger)
        return; // a second finger does not bend the line
    touchPoint = convertToNodeSpace(touch.location);
    orientLine();
}

// Only the finger that draws ends its line; while it draws, other fingers' releases do nothing.
// A release on a card by a finger that picked none (a drag from empty space) still gets its
// grumble, but names no letter to note.
void ConnectLetters::touchEnded(const engine::Touch& touch) {
    if (drawing && touch.id != dragFinger)
        return;
    touchPoint = convertToNodeSpace(touch.location);
    if (drawing)
        orientLine(); // the line ends where the finger lifts
    for (int i = 0; i < kPairs; ++i)
        for (engine::Sprite* card : {capitalCard[i].get(), smallCard[i].get()}) {
            if (!card->boundingBox().contains(touchPoint) || card->opacity() != kFree ||
                pairConnected[i])
                continue;
            endTag = card->tag();
            card->setOpacity(kMarked);
            if (drawing && startTag == endTag) {
                join(i);
                resetDrag();
                return;
            }
            playClip(kWrongTapClip);
            if (drawing)
                Progress::shared().wrongAnswer(pairLetter[startTag - 1]);
            GrumbleSetup grumbling;
            grumbling.stopsGuide = true;
            grumble(*guide, *this, grumbling);
        }
    resetDrag();
}

// A touch the system takes away joins nothing and blames no one: the line goes and the
// cards are free again, as after a release on empty space.
void ConnectLetters::touchCancelled(const engine::Touch& touch) {
    if (drawing && touch.id != dragFinger)
        return;
    touchPoint = convertToNodeSpace(touch.location);
    resetDrag();
}

// Called with a pair that is not yet joined, which touchEnded checks; connectedCount relies on
// that to count each pair once.
void ConnectLetters::join(int pair) {
    playClip(kRightTapClip);
    pairConnected[pair] = true;

    // The drag line is needed again for the next pair, so a second picture takes over its start,
    // length and angle and stays on the board.
    auto joined = createSprite(*this, kLinePicture, lineStart, -1, kLineZ);
    joined->setAnchorPoint({0, 0.5f});
    joined->setScaleX(dragLine->scaleX());
    joined->setRotation(dragLine->rotation());
    dragLine->setVisible(false);
    ++connectedCount;

    // Drawn once for the pair, so its two letters pulse in step, while other pairs may rest for a
    // different time.
    const float rest = static_cast<float>(engine::randomInt(2, 4));
    for (engine::Sprite* letter : {capitalLetter[pair].get(), smallLetter[pair].get()})
        letter->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::ScaleTo::create(0.3f, 1.1f), engine::ScaleTo::create(0.3f, 1.0f),
             engine::Delay::create(rest)})));
    for (engine::Sprite* card : {capitalCard[pair].get(), smallCard[pair].get()}) {
        AddParticle(*this, kToolCompleteParticles, card->position(), false, true, kParticleZ);
        card->setPicture(kJoinedCardPicture);
    }
    Appreciation();
    // A joined pair cannot be joined again, so the count reaches four once and the ending runs
    // once.
    if (connectedCount == kPairs)
        complete();
}

// The cards are freed at once: a card picked later in the same frame must stay marked, or its
// own release would count as reaching its partner.
void ConnectLetters::resetDrag() {
    startTag = endTag = 0;
    for (int i = 0; i < kPairs; ++i)
        for (engine::Sprite* card : {capitalCard[i].get(), smallCard[i].get()})
            card->setOpacity(kFree);
    drawing = false;
    dragFinger = -1;
    dragLine->setVisible(false);
    dragLine->setRotation(0);
    dragLine->setScaleX(1);
    engine::log("Vec2(%.0f,%.0f)", touchPoint.x, touchPoint.y);
}

void ConnectLetters::complete() {
    for (int k = 1; k <= kPairs; ++k)
        for (engine::Sprite* letter : {capitalLetter[k - 1].get(), smallLetter[k - 1].get()}) {
            // The pulse started by join repeats forever and would fight the new one over the
            // scale. The delay lies inside the repeat, so the first pair beats every 0.7 s and the
            // fourth every 1.0 s.
            letter->stopAllActions();
            letter->runAction(engine::RepeatForever::create(engine::Sequence::create(
                {engine::Delay::create(0.1f * static_cast<float>(k)),
                 engine::ScaleTo::create(0.3f, 1.1f), engine::ScaleTo::create(0.3f, 1.0f)})));
        }
    finishBoard(*guide, Game::ConnectLetters);
    playClip(kParticleClip);
    // The last pair's praise has just begun, so the closing words wait 2 s and come together with
    // the end panel.
    SCHEDULE_ONCE(GameOver, 2.0f);
    SCHEDULE_ONCE(timerUpdate, 3.0f);
    endPanel->arriveAfter(2.0f);
    AddParticle(*this, kGameComplete2Particles, {512, 384}, false, true, kParticleZ);
}

// --- Timer callbacks -------------------------------------------------------------------------

void ConnectLetters::Appreciation() {
    talk(guide, 1.0f, kPlainTalkAnimation);
    sayPraise();
}

void ConnectLetters::GameOver() {
    talk(guide, 1.0f, kAnswerTalkAnimation);
    runCompletionVoice(*this, 0.3f);
    playClip(kTaskCompleteClip);
}

void ConnectLetters::timerUpdate() {
    // Comes 1 s after GameOver, just as the guide's 1 s of talking from there runs out.
    celebrateBoard(*guide, *this);
}

void ConnectLetters::StartTouch() {
    pickLocked = false;
}
