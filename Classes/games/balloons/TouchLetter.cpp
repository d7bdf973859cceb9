// Build steps in their order, then the touch handlers, then the timer callbacks.
//
// Locks: a balloon answers only while it runs exactly its float (a bursting one runs more)
// and keeps opacity 255 (the popped one gets 254); nothing answers once `popped` is set or
// the end panel is in.
#include "games/balloons/TouchLetter.h"

#include "games/balloons/Balloon.h"
#include "kit/BoardEnd.h"
#include "kit/CloseClass.h"
#include "kit/GuideCharacter.h"
#include "kit/RandomDraws.h"
#include "kit/SceneHelpers.h"
#include "kit/ScreenPlumbing.h"
#include "kit/VoiceClips.h"
#include "state/GameState.h"
#include "state/LetterTables.h"
#include "state/Progress.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

using engine::Vec2;

constexpr Vec2 kGuidePosition{130, 80};
constexpr float kGuideScale = 0.45f;
constexpr float kBalloonColumnsX[3] = {300, 550, 800};
constexpr float kTopRowY = 430, kBottomRowY = 200;
// Seven letters are drawn although six balloons show; the last is never seen.
constexpr int kLettersDrawn = 7;

constexpr float kPanelInSeconds = 1.1f;
constexpr float kShowNextSeconds = 3.0f;
constexpr float kRedirectSeconds = 0.6f;
constexpr float kIntroSeconds = 1.15f;
constexpr float kCompletionAfterSeconds = 9.0f;
constexpr float kLinkSeconds = 1.25f;

const char* const kMusic = "7_ballon_pop.mp3";
const char* const kIntroClip = "Touch the letter.mp3";

} // namespace

engine::ScenePtr TouchLetter::createScene() {
    return physicsSceneHolding([](engine::ScenePhysics&) { return create(); });
}

std::shared_ptr<TouchLetter> TouchLetter::create() {
    return buildLayer(&TouchLetter::init);
}

void TouchLetter::init() {
    openScreen(kMusic);
    wireTouches(*this, &TouchLetter::touchBegan, &TouchLetter::touchMoved,
                &TouchLetter::touchEnded);

    const float sx = scaleFactor.x;
    createSprite(*this, "bg_balloon.png", {winSize.width / 2, winSize.height / 2}, -1, 0)
        ->setScale(sx);
    createSprite(*this, "touch_letter_top_panel.png", {winSize.width / 2, 755.537f}, -1, 0)
        ->setScale(sx);

    // Drawn before the top picture, the spoken clip, the balloons and the word panel are made,
    // because they all read it.
    AlphabetNo = engine::randomInt(1, 26);
    topLetter = createSprite(*this, engine::format("Top_balloon_capital_%d.png", AlphabetNo),
                             {611, 713}, -1, 0);
    topLetter->setScale(0.9f);

    sayInTurn(
        *this, 0.05f,
        {{kIntroClip, kIntroSeconds}, {letterClip(AlphabetNo), kLetterClipSeconds[AlphabetNo]}});

    buildBalloons();
    buildGuide();

    EndPanelSetup leaving;
    leaving.leaveDelaySeconds = kRedirectSeconds;
    leaving.fadeSeconds = 0;
    // Next builds a whole new scene, which draws its own letter and starts with popped false, so
    // nothing here needs resetting.
    leaving.destination = &TouchLetter::createScene;
    endPanel = installWordPanel(*this, AlphabetNo, scaleFactor, std::move(leaving));

    // Fills the idle list before the per-frame check that uses it is scheduled; that check also
    // needs the guide, which buildGuide has made by now.
    NormalAnimation();
    schedule(
        "RandomAnimation", [this](float dt) { RandomAnimation(dt); }, 0);

    CloseClass::install(*this, Game::TouchLetter);
    squeezeForWideScreen(*this);
}

void TouchLetter::buildBalloons() {
    std::vector<int> letters = drawDistinct(kLettersDrawn, 1, 26, {AlphabetNo});
    // The target replaces one of the first six letters, never the seventh, so it is always among
    // the balloons shown. A draw of 4 writes letters[3], the left balloon of the lower row.
    letters[engine::randomInt(1, kBalloonCount) - 1] = AlphabetNo;

    for (int i = 0; i < kBalloonCount; ++i) {
        const int colour = engine::randomInt(1, kBalloonColours);
        // Index 4 gives the middle column and the lower row, so that balloon starts at (550, 200).
        const Vec2 at{kBalloonColumnsX[i % 3], i < 3 ? kTopRowY : kBottomRowY};
        balloons[i] = createBalloon(*this, colour, letters[i], at, scaleFactor.x);
        // The delay sits inside the repeat, so the cycles differ, 2.1 s for the first balloon and
        // 2.6 s for the sixth, and they drift out of step. The whole float counts as one action,
        // as touchBegan expects; a second lasting one would stop the balloon answering.
        balloons[i]->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::Delay::create(0.1f * (i + 1)), engine::MoveBy::create(1, {0, -10}),
             engine::MoveBy::create(1, {0, 10})})));
    }
}

void TouchLetter::buildGuide() {
    GuideSetup setup;
    setup.position = kGuidePosition;
    setup.scaleX = setup.scaleY = kGuideScale;
    guide = createGuideCharacter(*this, setup);
    guide->runAction(talkSequence(guide, 1.5f));
}

// --- Touches -------------------------------------------------------------------------------

bool TouchLetter::touchBegan(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    // Opacity and action count lock only the burst balloon; popped is what stops the other five,
    // which go on floating. balloonAt gets the raw screen location, not touchPoint, which is in
    // this layer's space.
    engine::Sprite* answer =
        popped || endPanel->isIn() ? nullptr : balloonAt(balloons, touch.location, /*its float*/ 1);
    if (!answer)
        return true;
    engine::log("%d", balloonLetter(*answer));
    if (balloonLetter(*answer) == AlphabetNo) {
        popRight(*answer);
    } else {
        // The mistake is noted against the letter asked for, not the one tapped. Repeated taps in
        // a burst skip this note but still get the grumble below.
        if (wrongTaps.isNewAnswer(*answer, engine::Director::shared().elapsedSeconds()))
            Progress::shared().wrongAnswer(AlphabetNo);
        // A new grumble cuts the one before short: fast taps must not pile up ten lines.
        GrumbleSetup setup;
        setup.stopsEffects = true;
        grumble(*guide, *this, setup);
    }
    return true;
}

void TouchLetter::touchMoved(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
}

void TouchLetter::touchEnded(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    engine::log("Vec2(%.0f,%.0f)", touchPoint.x, touchPoint.y);
}

// Runs at most once per scene: it sets popped, which is never cleared, and touchBegan then finds
// no answer. So the board is finished once and the timers below are set once.
void TouchLetter::popRight(engine::Sprite& balloon) {
    balloon.setOpacity(kPoppedOpacity);
    popped = true;
    popBalloon(*this, balloon);
    talk(guide, 1.0f, kAnswerTalkAnimation);
    sayPraise(false);
    engine::log("True");
    finishBoard(*guide, Game::TouchLetter);

    // The speech and the panel share one delay, so the guide starts on the word as its picture
    // arrives; the button follows 3.0 − 1.1 = 1.9 s later.
    SCHEDULE_ONCE(timerUpdate, kPanelInSeconds);
    endPanel->arriveAfter(kPanelInSeconds);
    endPanel->showButtonAfter(kShowNextSeconds);
}

// --- Timer callbacks -----------------------------------------------------------------------

void TouchLetter::NormalAnimation() {
    idleAnimations.NormalAnimation();
}

void TouchLetter::RandomAnimation(float) {
    idleAnimations.RandomAnimation(*guide);
}

void TouchLetter::timerUpdate() {
    const int n = AlphabetNo;
    const float d = kLetterClipSeconds[n];
    // The talking lasts for the letter clip, the link and one second more: a letter clip of 0.8 s
    // would give 0.8 + 1.25 + 1 = 3.05 s.
    talk(guide, d + kLinkSeconds + 1, kAnswerTalkAnimation);
    sayInTurn(*this, 0.1f, letterIsForWord(n, d, kEndPanelWordClip[n]));
    playCompletionTune(*this, kCompletionAfterSeconds);
}
