// Build steps first (music and opening line, the board, the deal, the guide, the end panel and
// the leave control, the preview), then the touch handler and how a try is resolved, then the
// timer callbacks.
//
// Locks: a face at opacity 255 is a closed card that may open; 254 is open or matched. The
// preview guard refuses every touch until the cards first turn down; the pair lock keeps all
// cards shut while a finished try is resolved.
#include "games/memory/CardMatch.h"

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
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

using engine::Vec2;

// Card centres of the 4 × 3 grid, cells 1 … 12 row by row from the top left.
constexpr Vec2 kCells[CardMatch::kCards] = {
    {312.7f, 627.408f}, {512.233f, 627.408f}, {711.767f, 627.408f}, {911.3f, 627.408f},
    {312.7f, 424},      {512.233f, 424},      {711.767f, 424},      {911.3f, 424},
    {312.7f, 220.602f}, {512.233f, 220.592f}, {711.767f, 220.592f}, {911.3f, 220.592f},
};

// The praise a found pair gets: lines of the shared list, cut to these lengths.
struct PairPraise {
    // Number handed to praiseClip, so it counts in the shared list, not in this table.
    int praiseLine;
    float seconds;
};
// resolvePair draws 1 to 5 and subtracts 1, so the number of rows and that range have to change
// together.
constexpr PairPraise kPairPraise[] = {{1, 1.22f}, {3, 1.3f}, {5, 1.3f}, {6, 1.27f}, {8, 1.18f}};

constexpr int kFaceZ = 0;
constexpr int kBackZ = 1;
constexpr int kEndPanelZ = 11;
constexpr int kBurstZ = 999;
constexpr int kWinBurstZ = 20;

// resolvePair waits the same 0.3 s, written there as a plain number, before it moves a matched
// back away.
constexpr float kTurnSeconds = 0.3f;
constexpr float kWordClipSeconds = 4.0f;
constexpr float kWinSeconds = 4.0f;
// Far outside the 1024 × 768 design area. FlipCard makes all twelve backs visible again, so the
// back of a matched card has to be off the board, not merely hidden.
constexpr Vec2 kBacksAway{50000, 9999};

const char* const kMusic = "8_memory_card.mp3";
const char* const kOpeningClip = "Tap the cards, memorize the image and find its pair.mp3";
constexpr float kOpeningSeconds = 4.2f;

} // namespace

engine::ScenePtr CardMatch::createScene() {
    return sceneHolding(buildLayer(&CardMatch::init));
}

void CardMatch::init() {
    openScreen(kMusic);
    OneTimeSoundCall = true;

    sayInTurn(*this, 0.05f, {{kOpeningClip, kOpeningSeconds}});

    auto background =
        createSprite(*this, "bg_memory_card.png", {winSize.width / 2, winSize.height / 2}, -1, 0);
    background->setScaleX(scaleFactor.x);
    background->setScaleY(scaleFactor.y);
    for (int card = 1; card <= kCards; ++card) {
        backs[card] = createSprite(*this, "memory_card_back.png", {}, -1, kBackZ);
        backs[card]->setScale(scaleFactor.y);
    }
    dealCards();

    wireTouches(*this, &CardMatch::touchBegan);

    GuideSetup setup;
    setup.position = {120 - I5Width, 48};
    guide = createGuideCharacter(*this, setup);
    talk(guide, kOpeningSeconds);

    EndPanelSetup panel;
    panel.z = kEndPanelZ;
    panel.buttonPosition = {931 + 2 * I5Width, 73};
    panel.destination = &CardMatch::createScene;
    endLayer = EndPanel::install(*this, panel);

    CloseClass::install(*this, Game::CardMatch);
    squeezeForWideScreen(*this);

    for (int card = 1; card <= kCards; ++card)
        turnFaceUp(card);
    previewGuard = true;
    SCHEDULE_ONCE(StartTouchScreen, kPreviewSeconds);
}

// Six different letters, card k and card k + 6 showing the k-th; then each card in turn
// takes a free cell.
void CardMatch::dealCards() {
    const std::vector<int> letters = drawDistinct(kPairs, 1, 26);
    for (int card = 1; card <= kCards; ++card) {
        // Card 3 reads letters[2], and card 9 reads letters[8 % 6], which is letters[2] again, so
        // the two make a pair.
        const int letter = letters[(card - 1) % kPairs];
        // The tag carries the letter: letterOf reads it back, and a try is judged by comparing
        // these numbers.
        faces[card] =
            createSprite(*this, engine::format("memory_card_%d.png", letter), {}, letter, kFaceZ);
        faces[card]->setVisible(false);
        faces[card]->setScale(scaleFactor.y);
        backs[card]->setTag(letter);
    }
    const std::vector<int> cells = randomOrder(1, kCards);
    for (int card = 1; card <= kCards; ++card) {
        // cells holds cell numbers from 1. If cells[0] is 7, card 1 goes to kCells[6], the third
        // place of the middle row. Face and back share the centre, so the face's box can be used
        // for touches while the back is showing.
        faces[card]->setPosition(kCells[cells[card - 1] - 1]);
        backs[card]->setPosition(kCells[cells[card - 1] - 1]);
    }
}

// --- Touches -------------------------------------------------------------------------------

bool CardMatch::touchBegan(const engine::Touch& touch) {
    if (previewGuard)
        return false;
    const Vec2 point = convertToNodeSpace(touch.location);
    // Opacity and lock are tested afresh for each card. Opening a second card sets pairLock at
    // once, so a touch that fell inside several boxes could not open a third.
    for (int card = 1; card <= kCards; ++card)
        if (faces[card]->boundingBox().contains(point) && faces[card]->opacity() == kClosed &&
            !pairLock && !endLayer->isIn())
            openCard(card);
    return true;
}

void CardMatch::openCard(int card) {
    const int letter = letterOf(card);
    playClip(kButtonClip);
    ++openInTry;
    talk(guide, 1.0f);
    playClip(letterClip(letter));
    // Marked open before anything else can touch it: a second tap on the same card is refused, so
    // a card cannot be paired with itself.
    faces[card]->setOpacity(kOpen);
    turnFaceUp(card);
    playClip(engine::format("card_turn%d.mp3", engine::randomInt(1, 3)));
    // The flag is false on the first card of a try, which takes the else branch and sets it. The
    // second card finds it set, clears it for the next try and is stored as second.
    if (firstCardOpen) {
        firstCardOpen = false;
        secondLetter = letter;
        secondCard = card;
    } else {
        firstCardOpen = true;
        firstLetter = letter;
        firstCard = card;
    }
    if (openInTry < 2)
        return;
    // The lock lasts 1.1 s and has to outlast the 1.0 s that resolveMismatch waits before
    // FlipCard. A card opened before that flip would be at kOpen, so its face would stay up while
    // its back was shown over it.
    pairLock = true;
    if (firstLetter == secondLetter)
        resolvePair();
    else
        resolveMismatch();
    openInTry = 0;
    SCHEDULE_ONCE(EnableTouch, kPairLockSeconds);
}

void CardMatch::resolvePair() {
    talk(guide, 1.0f, kAnswerTalkAnimation);
    const PairPraise& praise = kPairPraise[engine::randomInt(1, 5) - 1];
    sayInTurn(*this, 0.5f,
              {{praiseClip(praise.praiseLine), praise.seconds},
               {wordClip(firstLetter, arrSound[firstLetter]), kWordClipSeconds}});
    playClip(engine::format("Correct_match_%d.mp3", engine::randomInt(1, 2)));
    AddParticle(*this, kGameComplete4Particles, {512, 700}, false, true, kBurstZ);
    for (int card : {firstCard, secondCard}) {
        playClip(kParticleClip);
        AddParticle(*this, kCoinBlastParticles, faces[card]->position(), false, true, kBurstZ);
    }
    for (int card : {firstCard, secondCard}) {
        // A full turn leaves the face upright again.
        faces[card]->runAction(engine::RotateBy::create(0.5f, -360));
        // The second card's back is still turning for 0.3 s, so it leaves only after that. The
        // move takes 0.001 s and looks like a jump.
        backs[card]->runAction(engine::Sequence::create(
            {engine::Delay::create(0.3f), engine::MoveTo::create(0.001f, kBacksAway)}));
    }
    // Counted before the comparison, so the sixth pair itself triggers the win.
    if (++pairs == kPairs)
        win();
}

void CardMatch::resolveMismatch() {
    GrumbleSetup grumbling;
    grumbling.stopsGuide = true;
    grumbling.clipDelaySeconds = 0.2f;
    grumble(*guide, *this, grumbling);
    playClip(kButtonClip);
    // Both cards become closed at once but still show their letters for a second. Until then
    // pairLock is what stops them from being opened again.
    faces[firstCard]->setOpacity(kClosed);
    faces[secondCard]->setOpacity(kClosed);
    SCHEDULE_ONCE(FlipCard, 1.0f);
}

void CardMatch::win() {
    finishBoard(*guide, Game::CardMatch);
    SCHEDULE_ONCE(timerUpdate, kWinSeconds);
    endLayer->arriveAfter(kWinSeconds);
    AddParticle(*this, kGameComplete2Particles, {512, 384}, false, true, kWinBurstZ);
    playClip(kParticleClip);
}

// --- Timer callbacks -----------------------------------------------------------------------

void CardMatch::StartTouchScreen() {
    previewGuard = false;
    FlipCard();
}

void CardMatch::FlipCard() {
    const float sy = scaleFactor.y;
    // Matched faces are at kOpen and are skipped, so they stay in view. The backs are all treated
    // alike: one already at full width sees no change, one left mirrored by turnFaceUp widens back
    // to normal.
    for (int card = 1; card <= kCards; ++card) {
        // Going from sy to -sy passes through zero width, and Hide runs once the turn is over.
        if (faces[card]->opacity() == kClosed)
            faces[card]->runAction(engine::Sequence::create(
                {engine::ScaleTo::create(kTurnSeconds, -sy, sy), engine::Hide::create()}));
        backs[card]->setVisible(true);
        backs[card]->runAction(engine::ScaleTo::create(kTurnSeconds, sy, sy));
    }
}

void CardMatch::EnableTouch() {
    pairLock = false;
}

void CardMatch::timerUpdate() {
    celebrateBoard(*guide, *this, 0, 9);
}

// --- Helpers -------------------------------------------------------------------------------

// The back narrows to nothing and widens mirrored while the face comes up: it reads as a flip.
void CardMatch::turnFaceUp(int card) {
    const float sy = scaleFactor.y;
    faces[card]->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(kTurnSeconds, sy, sy), engine::Show::create()}));
    // The width crosses zero halfway, after 0.15 s. The back ends mirrored at -sy and hidden,
    // which is where FlipCard picks it up.
    backs[card]->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(kTurnSeconds, -sy, sy), engine::Hide::create()}));
}
