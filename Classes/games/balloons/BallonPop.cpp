// Build steps in their order, then the touch handlers, then the timer callbacks.
//
// Locks: a balloon answers only while it runs no action and keeps opacity 255 (a popped one
// gets 254); nothing answers once `finished` is set or the end panel is in. A popped
// balloon's body leaves the world, so no one bounces off a balloon that is gone, and at the
// end every body leaves, so the balloons fly off the top in a straight line and nothing the
// kick does can fling a body off for ever.
#include "games/balloons/BallonPop.h"

#include "games/balloons/Balloon.h"
#include "kit/BoardEnd.h"
#include "kit/CloseClass.h"
#include "kit/EndPanel.h"
#include "kit/RandomDraws.h"
#include "kit/SceneHelpers.h"
#include "kit/ScreenPlumbing.h"
#include "kit/VoiceClips.h"
#include "state/Game.h"
#include "state/GameState.h"
#include "state/LetterTables.h"
#include "state/Progress.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

using engine::Vec2;

// The walls and the obstacle take kWallBits as their collision mask, the balloons
// kBalloonCollisionBits; the two share no bit (1 & 2 is 0), so which bodies bounce off each other
// hangs on these values.
constexpr std::uint32_t kWallBits = 1;
constexpr std::uint32_t kBalloonCollisionBits = 2;
constexpr engine::PhysicsMaterial kWithoutLoss{0, 1, 0};
constexpr float kWallWidth = 3;

constexpr float kBoardY = 672;
// Above the balloons, which drift up over the board: the letter asked for stays readable.
constexpr int kBoardLetterZ = 1;
constexpr Vec2 kGuidePosition{130, 80};
constexpr float kGuideScale = 0.4f;
constexpr Vec2 kObstaclePosition{130, 90};
constexpr int kObstacleTag = 2;
constexpr int kObstacleZ = 51;

constexpr Vec2 kStartVelocity{100, 200};
constexpr Vec2 kStartImpulse{100, 150};

// These four delays all count from the last pop: the balloons leave at 0.7 s, the panel is due at
// 1.0 s, timerUpdate() runs at 1.2 s and the panel's button is due at 3.0 s.
constexpr float kFlyOffAfterSeconds = 0.7f;
constexpr float kTimerUpdateSeconds = 1.2f;
constexpr float kPanelInSeconds = 1.0f;
constexpr float kShowNextSeconds = 3.0f;

const char* const kMusic = "7_ballon_pop.mp3";
const char* const kIntroClip = "Lets pop out all the balloons with alphabet.mp3";
const char* const kObstaclePicture = "dummyChar.png";

} // namespace

engine::ScenePtr BallonPop::createScene() {
    return physicsSceneHolding(
        [](engine::ScenePhysics& world) { return buildLayer(&BallonPop::init, world); });
}

// The order matters: `physics` is set before the build steps that attach bodies through it, and
// the letter is drawn before the board, balloons, guide and end panel that use it. The world is
// kept as a bare pointer, so it has to outlive every use this layer makes of it.
void BallonPop::init(engine::ScenePhysics& world) {
    physics = &world;
    openScreen(kMusic);
    wireTouches(*this, &BallonPop::touchBegan, &BallonPop::touchMoved, &BallonPop::touchEnded);
    world.world().setContactListener(
        [](engine::PhysicsBody&, engine::PhysicsBody&) { return true; });

    targetLetter = engine::randomInt(1, 26);

    const float sx = scaleFactor.x;
    createSprite(*this, "bg_balloon.png", {winSize.width / 2, winSize.height / 2}, -1, 0)
        ->setScale(sx);
    createSprite(*this, "board.png", {winSize.width / 2, kBoardY}, -1, 0)->setScale(sx);
    buildWalls();
    buildBoardLetter();
    buildBalloons();
    schedule(
        "kickBalloons", [this](float) { kickBalloons(); }, kKickSeconds);
    buildGuide();
    buildObstacle();
    squeezeForWideScreen(*this);

    EndPanelSetup leaving;
    leaving.stopsEffects = false;
    // The panel leads back to this same game, where a new scene draws a new letter.
    leaving.destination = &BallonPop::createScene;
    endPanel = installWordPanel(*this, targetLetter, scaleFactor, std::move(leaving));

    NormalAnimation();
    CloseClass::install(*this, Game::BallonPop);
}

void BallonPop::buildWalls() {
    auto walls = engine::Node::create();
    walls->setPosition(winSize.width / 2, winSize.height / 2);
    addChild(walls);
    auto box = engine::PhysicsBody::edgeBox(winSize, {}, kWallWidth);
    box->setCollisionBitmask(kWallBits);
    box->setContactTestBitmask(kWallBits);
    physics->attach(walls, std::move(box));
}

void BallonPop::buildBoardLetter() {
    // Letters are numbered from 1, so adding 64 gives the ASCII capital: 1 becomes 65, 'A', and 26
    // becomes 90, 'Z'.
    auto letter =
        engine::Label::create(engine::format("%c", targetLetter + 64), "ARLRDBD.TTF", 150);
    letter->setPosition(winSize.width / 2, kBoardY);
    letter->setTextColor({153, 78, 0, 255});
    letter->setScale(0);
    letter->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.5f, 1.05f), engine::ScaleTo::create(0.5f, 1.0f)}));
    addChild(letter, kBoardLetterZ);
}

// Ten different letters other than the target are dealt first, then five balloons are relabelled
// with the target. Keeping the target out of the first deal matters: a sixth balloon carrying it
// would still be up when the fifth pop ends the board.
void BallonPop::buildBalloons() {
    const std::vector<int> letters = drawDistinct(kBalloonCount, 1, 26, {targetLetter});
    for (int j = 0; j < kBalloonCount; ++j) {
        const int colour = engine::randomInt(1, kBalloonColours);
        const int x = engine::randomInt(250, 700);
        // Starting no higher than 500 keeps the balloons' centres below the board at 672.
        const int y = engine::randomInt(200, 500);
        balloons[j] = createBalloon(*this, colour, letters[j],
                                    {static_cast<float>(x), static_cast<float>(y)}, scaleFactor.x);
        // The radius is a quarter of the picture's width: a picture 200 wide gets a circle of
        // radius 50, half as wide as the picture.
        auto body =
            engine::PhysicsBody::circle(0.25f * balloons[j]->contentSize().width, kWithoutLoss);
        body->setContactTestBitmask(kWallBits);
        body->setVelocity(kStartVelocity);
        // Applied after setVelocity(), which would otherwise replace what the impulse adds.
        body->applyImpulse(kStartImpulse);
        body->setCollisionBitmask(kBalloonCollisionBits);
        physics->attach(balloons[j], body);
        // Moved only after attach() has used it. The array shares ownership, so a body stays alive
        // for kickBalloons() even when its balloon has been popped and detached.
        balloonBodies[j] = std::move(body);
    }
    // Slots run from 1 to 10, hence the minus one below. targetCount is counted here, not assumed,
    // and popRight() measures the end of the board against it.
    for (int slot : drawDistinct(kTargets, 1, kBalloonCount)) {
        ++targetCount;
        setBalloonLetter(*balloons[slot - 1], targetLetter);
    }
}

void BallonPop::buildGuide() {
    GuideSetup setup;
    setup.position = kGuidePosition;
    setup.scaleX = setup.scaleY = kGuideScale;
    guide = createGuideCharacter(*this, setup);

    // The flag is set but not tested here, so the introduction is said for each new question.
    OneTimeSoundCall = true;
    sayInTurn(*this, 0.3f, {{kIntroClip, 2.93f}, {letterClip(targetLetter), 3}});
    guide->runAction(talkSequence(guide, 4));
}

// The picture starts hidden, by opacity and by visibility; what the node brings to the scene is
// its body, standing almost where the guide does (130, 90 against 130, 80).
void BallonPop::buildObstacle() {
    obstacle = createSprite(*this, kObstaclePicture, kObstaclePosition, kObstacleTag, kObstacleZ);
    obstacle->setAnchorPoint({0.5f, 0});
    obstacle->setScale(0.45f);
    obstacle->setOpacity(0);
    obstacle->setVisible(false);
    auto block = engine::PhysicsBody::edgeBox(obstacle->contentSize(), kWithoutLoss, 1);
    block->setCollisionBitmask(kWallBits);
    physics->attach(obstacle, std::move(block));
}

// --- Touches -------------------------------------------------------------------------------

bool BallonPop::touchBegan(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    // Null stands for a finished board, a panel already in, or no balloon that can answer under
    // the finger; all three end the touch's work without a sound.
    engine::Sprite* answer =
        finished || endPanel->isIn() ? nullptr : balloonAt(balloons, touch.location, 0);
    if (!answer)
        return true;
    engine::log("%d", balloonLetter(*answer));
    if (balloonLetter(*answer) != targetLetter) {
        // The guide grumbles at each wrong tap, but progress counts it only when wrongTaps takes
        // it for a new answer, and books it under the letter asked for, not the one tapped.
        if (wrongTaps.isNewAnswer(*answer, engine::Director::shared().elapsedSeconds()))
            Progress::shared().wrongAnswer(targetLetter);
        GrumbleSetup setup;
        setup.stopsEffects = true;
        grumble(*guide, *this, setup);
        return true;
    }
    popRight(*answer);
    return true;
}

void BallonPop::touchMoved(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
}

void BallonPop::touchEnded(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    engine::log("Vec2(%.0f,%.0f)", touchPoint.x, touchPoint.y);
}

// The opacity changes first, which locks the balloon before anything else happens, so a second tap
// can't count it twice. With five targets, pops one to four are praised; the fifth skips the
// praise because Completion() starts its own talk and line.
void BallonPop::popRight(engine::Sprite& balloon) {
    balloon.setOpacity(kPoppedOpacity);
    ++poppedCount;
    if (poppedCount < targetCount) {
        talk(guide, 1.0f, kAnswerTalkAnimation);
        sayPraise();
    }
    physics->detach(balloon);
    popBalloon(*this, balloon);
    playClip(kRightTapClip);
    if (poppedCount >= targetCount)
        Completion();
}

// Runs over all ten balloons, the popped ones included, so detach() is called again for those
// whose body has already gone. With the bodies out of the world, the MoveBy alone carries the
// balloons: 1500 up in one second, from y 300 to 1800, well past the top of the window.
void BallonPop::Completion() {
    for (const auto& balloon : balloons) {
        physics->detach(*balloon);
        balloon->runAction(engine::Sequence::create({engine::Delay::create(kFlyOffAfterSeconds),
                                                     engine::MoveBy::create(1, {0, 1500}),
                                                     engine::ScaleTo::create(0, 0)}));
    }
    talk(guide, 1.8f, kAnswerTalkAnimation);

    // The spoken line is the completion clip followed by the clips for the letter and its word.
    // Both tables are indexed by the letter's number, 1 to 26, with no minus one.
    const TimedClip completion = completionClip(engine::randomInt(1, kCompletionClipCount));
    std::vector<TimedClip> line{completion};
    for (TimedClip& clip : letterIsForWord(targetLetter, kLetterClipSeconds[targetLetter],
                                           kEndPanelWordClip[targetLetter]))
        line.push_back(std::move(clip));
    sayInTurn(*this, 0.3f, line);

    finished = true;
    finishBoard(*guide, Game::BallonPop);
    SCHEDULE_ONCE(timerUpdate, kTimerUpdateSeconds);
    endPanel->arriveAfter(kPanelInSeconds);
    endPanel->showButtonAfter(kShowNextSeconds);
}

// --- Timer callbacks -----------------------------------------------------------------------

void BallonPop::NormalAnimation() {
    idleAnimations.NormalAnimation();
}

// Replaces the velocity outright, dropping whatever the bounces had built up: a body at (600, 400)
// leaves at (300, 200). It goes through the bodies of popped balloons too.
void BallonPop::kickBalloons() {
    for (const auto& body : balloonBodies)
        body->setVelocity(body->position() * 0.5f);
}

// The talk is stretched to the letter's clip: one of 1 s gives 3.85 s. It starts while the 1.8 s
// talk from Completion() still has 0.6 s to go.
void BallonPop::timerUpdate() {
    talk(guide, kLetterClipSeconds[targetLetter] + 2.85f, kAnswerTalkAnimation);
    playCompletionTune(*this, 4);
}
