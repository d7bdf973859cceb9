// Tables first, then the build steps in order (music and intro, scenery back to front, the
// car, the letter bar, the trees, the timers, the back button's panel and the leave control),
// then the touch handlers, then the timer callbacks.
//
// Locks: a road letter at opacity 255 is still on the road; 254 means it was caught or
// missed, so neither can happen to it again. The back button's panel waits at x = 11111 until
// the finish; once it stands at x = 0 the car no longer steers.
#include "games/carride/CarRide.h"

#include "games/carride/FinishBoard.h"
#include "kit/CloseClass.h"
#include "kit/EndPanel.h"
#include "kit/GuideCharacter.h"
#include "kit/Routes.h"
#include "kit/SceneHelpers.h"
#include "kit/ScreenPlumbing.h"
#include "kit/VoiceClips.h"
#include "state/GameState.h"
#include "state/LetterTables.h"
#include "state/Progress.h"

#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SkeletonNode.h"

#include <vector>

namespace {

using engine::Vec2;

constexpr std::uint8_t kOnTheRoad = 255;
constexpr std::uint8_t kDone = 254;

// Road letters, trees and scenery sit at z 0, so letters slide under both the bar and the car. The
// finish board covers the whole ride, and the back button's panel must stay above the board to be
// seen.
constexpr int kCarZ = 11;
constexpr int kBarZ = 2;
constexpr int kFireworksZ = 20;
constexpr int kFinishZ = 999;
constexpr int kEndPanelZ = 9999;

// Steering band: the car follows the finger only strictly between these x.
constexpr float kBandLeft = 223, kBandRight = 830;
// A letter whose foot comes down to this y has passed the car.
constexpr float kMissedBelowY = 165;

// A letter waits 2 s at its start, then takes 2 s for each of four legs. Leaving its hop aside,
// its foot reaches y = 165 about 7.5 s after release, so 8.5 s after the last release that letter
// has been caught or missed. As 5.5 s is shorter than the trip, two letters can be on the road
// together.
constexpr float kReleaseSeconds = 5.5f;
constexpr float kRunOutSeconds = 8.5f;
constexpr float kEngineStartAfterIntro = 0.01f;
constexpr float kEngineStartClipSeconds = 1.25f;
constexpr float kEngineLoopSeconds = 4.44f;

const char* const kMusic = "10_car_ride.mp3";
// Index 0 holds no clip: introIndex keeps that value when no introduction is played, and the
// random draw picks from 1 and 2.
const char* const kIntroClips[] = {nullptr, "Hooray Here we go.mp3",
                                   "Lets ride  collect alphabets.mp3"};
const char* const kEngineStartClip = "car_1_start.mp3";
const char* const kEngineLoopClip = "car_2_start_loop.mp3";
const char* const kEngineStopClip = "car_2_stop.mp3";
const char* const kMissedClip = "missing_alphabet.mp3";

constexpr Vec2 kCarStart{260, 250};
constexpr float kCarScale = 0.7f;
constexpr Vec2 kCatchSpot{512, 484};

// A road letter's way down, from its start (where it first waits) to below the screen.
constexpr int kRoadPoints = 5;
constexpr Vec2 kRoad[2][kRoadPoints] = {
    {{488, 587}, {452, 504}, {381, 373}, {249, 94}, {133, -100}},
    {{539, 588}, {598, 459}, {665, 329}, {747, 107}, {830, -100}},
};

// The two trees that come toward the viewer, from their start through six points.
constexpr int kTreePoints = 6;
struct ApproachingTree {
    Vec2 start;
    Vec2 way[kTreePoints];
};
// The steps are nearly equal, about 82 across and 56 down, so with one second for each the tree
// moves in a straight line at an even speed.
constexpr ApproachingTree kApproachingTrees[2] = {
    {{375.7f, 557.289f},
     {{293.924f, 501.175f},
      {207.148f, 445.061f},
      {125.371f, 388.946f},
      {43.595f, 332.832f},
      {-38.846f, 276.717f},
      {-120.987f, 220.582f}}},
    {{653.028f, 557.289f},
     {{734.804f, 501.175f},
      {816.58f, 445.061f},
      {898.356f, 388.946f},
      {980.133f, 332.832f},
      {1061.909f, 276.717f},
      {1143.883f, 220.582f}}},
};

constexpr Vec2 kRoadsideTrees[5] = {{979.042f, 586.056f},
                                    {1012.744f, 585.118f},
                                    {168.459f, 590.517f},
                                    {895.935f, 567.116f},
                                    {956.207f, 565.435f}};

// The bar scrolls a screen's width on when these letters are released.
constexpr int kBarScrollsAt[] = {9, 15, 20};
// Six slots of 100 points each. Slot 9 starts at x = 840 and moves to 240 when letter 9 is
// released; after all three scrolls slot 26 has gone from 2540 to 740, inside the 1024-wide
// layout.
constexpr float kBarScroll = -600;

// Where a caught letter lands on the finish board.
Vec2 boardPlace(int n) {
    for (const FinishBoardRow& row : kFinishBoardRows)
        if (n >= row.first && n <= row.last)
            return {row.x[n - row.first], row.y};
    return {512, 55555};
}

// The steps should end in the state they began with, as +5 and then -5 do for the car, or each
// round would shift the node a little further.
engine::ActionPtr forever(std::vector<engine::ActionPtr> steps) {
    return engine::RepeatForever::create(engine::Sequence::create(std::move(steps)));
}

} // namespace

engine::ScenePtr CarRide::createScene() {
    return sceneHolding(create());
}

std::shared_ptr<CarRide> CarRide::create() {
    return buildLayer(&CarRide::init);
}

void CarRide::init() {
    openScreen(kMusic);

    if (introduceOnce()) {
        introIndex = engine::randomInt(1, 2);
        playClip(kIntroClips[introIndex]);
    }

    wireTouches(*this, &CarRide::touchBegan, &CarRide::touchMoved, &CarRide::touchEnded);

    buildScenery();
    buildCar();
    buildLetterBar();
    buildRoadsideTrees();

    const float introSeconds = sounddur[introIndex];
    SCHEDULE_ONCE(CarMove, introSeconds);
    squeezeForWideScreen(*this);
    scheduleUpdate();
    schedule(
        "MoveAlphabets", [this](float) { MoveAlphabets(); }, kReleaseSeconds);

    EndPanelSetup back;
    back.z = kEndPanelZ;
    back.dimmed = false;
    back.buttonPicture = "btn_back.png";
    back.buttonPosition = {70 - 2 * I5Width, scaleFactor.y * 693};
    back.particlesZ = -1;
    back.resetsIntroduction = true;
    back.destination = &worldMapScene;
    endPanel = EndPanel::install(*this, std::move(back));

    // Leaving stops the ride itself as well: its actions and the engine sounds.
    CloseClass::install(*this, Game::CarRide)->onLeave([this] {
        stopAllActions();
        CarSoundStopAll();
    });

    SCHEDULE_ONCE(CarSoundStart, introSeconds + kEngineStartAfterIntro);
    SCHEDULE_ONCE(CarloopSoundCall,
                  introSeconds + kEngineStartAfterIntro + kEngineStartClipSeconds);
}

// --- Scenery, back to front ----------------------------------------------------------------

void CarRide::buildScenery() {
    const float sx = scaleFactor.x;
    const Vec2 centre{winSize.width / 2, winSize.height / 2};
    createSprite(*this, "bg_car_ride.png", centre, -1, 0)->setScale(sx);

    const struct {
        const char* file;
        Vec2 position;
    } lights[] = {{"light_house_light_1.png", {699.123f, 696.458f}},
                  {"light_house_light_2.png", {898.375f, 693.881f}}};
    for (const auto& light : lights) {
        auto picture = createSprite(*this, light.file, light.position, -1, 0);
        picture->setScale(sx);
        // Each light draws its own two whole-second times once and keeps them. One with 3 dark and
        // 5 lit repeats every 8 s, beginning dark, so the two lights usually blink out of step.
        const int dark = engine::randomInt(3, 5);
        const int lit = engine::randomInt(3, 5);
        picture->runAction(
            forever({engine::Hide::create(), engine::Delay::create(static_cast<float>(dark)),
                     engine::Show::create(), engine::Delay::create(static_cast<float>(lit))}));
    }

    // Kept as a member because CarMove makes it blink later; until then it stands still over the
    // background.
    foreground = createSprite(*this, "bg_car_ride_front.png", centre, -1, 0);
    foreground->setScale(sx);
}

void CarRide::buildCar() {
    const float sx = scaleFactor.x;
    // The wheels picture is the parent of the whole car. Back, rider and front are placed in its
    // own coordinates, so moving or scaling this one node carries them all, and they are added
    // from back to front with the rider in between.
    carRoot = createSprite(*this, "car_wheel_1.png", kCarStart, -1, kCarZ);
    carRoot->setScale(sx * kCarScale);
    const engine::Size size = carRoot->contentSize();
    const Vec2 middle{size.width / 2, size.height / 2};
    createSprite(*carRoot, "car_back.png", middle, -1, 0);
    rider = createSprite(*carRoot, "char_car_ride.png", {size.width / 2, 50}, -1, 0);
    // Anchored at the foot, so the squash that CarMove gives the rider lowers the head and leaves
    // the seat in place.
    rider->setAnchorPoint({0.5f, 0});
    createSprite(*carRoot, "car_front.png", middle, -1, 0)->setScale(sx);
}

void CarRide::buildLetterBar() {
    const float sx = scaleFactor.x;
    createSprite(*this, "car_ride_bottom_panel.png", {512, 37.833f}, -1, kBarZ)->setScale(sx);
    // Slots are numbered like the letters, from 1, and entry 0 stays null. Slot 10 stands at x =
    // 940 and slot 11 at 1040, past the right edge until the bar scrolls.
    for (int i = 1; i <= kLetterCount; ++i) {
        barSlots[i] = createSprite(*this, engine::format("letter_bar_empty_%d.png", i),
                                   {40.0f + 100.0f * (i - 1), 10}, -1, kBarZ);
        barSlots[i]->setAnchorPoint({0.5f, 0});
        barSlots[i]->setScale(sx);
    }
}

void CarRide::buildRoadsideTrees() {
    for (int i = 1; i <= 5; ++i) {
        auto tree =
            createSprite(*this, engine::format("bg_tree_%d.png", i), kRoadsideTrees[i - 1], -1, 0);
        tree->setAnchorPoint({0.5f, 0});
        tree->setScale(scaleFactor.x);
        // The turns of -3, +3, +3 and -3 degrees add up to zero, so the tree sways about its foot
        // for 4 s and ends upright.
        tree->runAction(forever({engine::RotateBy::create(1, -3), engine::RotateBy::create(1, 3),
                                 engine::RotateBy::create(1, 3), engine::RotateBy::create(1, -3)}));
    }
}

// --- Touches -------------------------------------------------------------------------------

// The back button answers on its own panel; the ride only steers until that panel is in.
bool CarRide::touchBegan(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    return true;
}

void CarRide::touchMoved(const engine::Touch& touch) {
    // No grab is remembered from touchBegan: a finger that started elsewhere takes the car along
    // once it moves over it. Only x is written, since the bobbing action owns y.
    touchPoint = convertToNodeSpace(touch.location);
    // A finger that slips off the car or out of the band leaves the car where it last was.
    if (carRoot->boundingBox().contains(touchPoint) && touchPoint.x > kBandLeft &&
        touchPoint.x < kBandRight && !endPanel->isIn())
        carRoot->setPositionX(touchPoint.x);
}

void CarRide::touchEnded(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    engine::log("Vec2(%.0f,%.0f)", touchPoint.x, touchPoint.y);
}

// --- Per frame: catching and missing -------------------------------------------------------

void CarRide::update(float) {
    // Goes through all slots each frame; letters not yet released are null, and those already
    // settled fail the opacity test, so each letter is caught or missed at most once.
    for (int n = 1; n <= kLetterCount; ++n) {
        engine::Sprite* letter = roadLetters[n].get();
        if (!letter || letter->opacity() != kOnTheRoad)
            continue;
        // The catch is tested first, so a letter that reaches the car low down still counts.
        if (letter->boundingBox().intersects(carRoot->boundingBox()))
            catchLetter(n);
        else if (letter->position().y <= kMissedBelowY) {
            // The actions are left running, so a missed letter rolls on below the screen and is
            // hidden at the end of its road.
            letter->setOpacity(kDone);
            playClip(kMissedClip);
        }
    }
}

// Requires a released letter that is still on the road; update checks both. The caught flag set
// here is what OpenComplete later reads to fill the board.
void CarRide::catchLetter(int n) {
    engine::Sprite& letter = *roadLetters[n];
    playClip(kRightTapClip);
    caught[n] = true;
    letter.setOpacity(kDone);
    // The road, growth and hop actions must go first, or they would pull against the flight. The
    // group that follows lasts as long as its longest part, the 1 s turn; with the 0.2 s pause the
    // jump to the slot starts at 1.2 s and has shrunk the letter to nothing at 2.2 s.
    letter.stopAllActions();
    letter.runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::RotateBy::create(1, 360),
                                engine::MoveTo::create(0.5f, kCatchSpot),
                                engine::ScaleTo::create(0.5f, 1)}),
         engine::Delay::create(0.2f), engine::CallFunction::create([this, n](engine::Node* target) {
             // The slot may still be scrolling: aim at where it stands now.
             target->runAction(engine::Sequence::create(
                 {engine::Spawn::create({engine::JumpTo::create(1, barSlots[n]->position(), 100, 1),
                                         engine::ScaleTo::create(1, 0)}),
                  engine::Hide::create()}));
         })}));
    playClip(letterClip(n));
    // The letter's number is part of the timer's key, so one letter's timer cannot be taken for
    // another's.
    scheduleOnce(
        engine::format("ChangeLetter%d", n), [this, n](float) { ChangeLetter(n); }, 1);
}

// --- Timer callbacks -----------------------------------------------------------------------

void CarRide::CarMove() {
    const float sx = scaleFactor.x;
    for (int i = 0; i < 2; ++i) {
        const ApproachingTree& way = kApproachingTrees[i];
        auto tree = createSprite(*this, engine::format("tree_%d.png", i + 1), way.start, -1, 0);
        tree->setAnchorPoint({0.5f, 0});
        tree->setScale(sx * 0.1f);
        std::vector<engine::ActionPtr> moves;
        for (const Vec2& point : way.way)
            moves.push_back(engine::MoveTo::create(1, point));
        // Six moves of 1 s run beside one growth of 6 s, so the tree reaches full size at its last
        // point. It is hidden before it is shrunk and put back at the start, which keeps the jump
        // back out of sight.
        tree->runAction(forever({engine::Spawn::create({engine::Sequence::create(std::move(moves)),
                                                        engine::ScaleTo::create(kTreePoints, 1)}),
                                 engine::Hide::create(), engine::ScaleTo::create(0, 0.1f),
                                 engine::Place::create(way.start), engine::Show::create()}));
    }

    foreground->runAction(forever({engine::Show::create(), engine::Delay::create(0.35f),
                                   engine::Hide::create(), engine::Delay::create(0.35f)}));
    // Bobbing and wheel frames are separate actions because their rhythms differ: 1 s for a full
    // bob, 0.1 s for a frame. The bob returns to its starting height each time.
    carRoot->runAction(
        forever({engine::MoveBy::create(0.5f, {0, 5}), engine::MoveBy::create(0.5f, {0, -5})}));
    carRoot->runAction(engine::RepeatForever::create(
        engine::FrameAnimation::create({"car_wheel_1.png", "car_wheel_2.png"}, 0.1f)));
    rider->runAction(
        forever({engine::ScaleTo::create(1, 1, 0.95f), engine::ScaleTo::create(1, 1, 1)}));
}

void CarRide::MoveAlphabets() {
    // The counter rises before use, so the first call releases letter 1. It stops at 26, and the
    // check below then keeps a further call from releasing that letter twice.
    if (letterCounter <= kLetterCount - 1)
        ++letterCounter;
    const int n = letterCounter;
    if (roadLetters[n])
        return;

    const int side = engine::randomInt(1, 2);
    const Vec2* road = kRoad[side - 1];
    // Tagged with its number. The picture must start at opacity 255, which is what update takes as
    // still on the road.
    auto letter = createSprite(*this, engine::format("letter_collect_%d.png", n), road[0], n, 0);
    roadLetters[n] = letter;
    letter->setAnchorPoint({0.5f, 0});
    letter->setScale(scaleFactor.x * 0.1f);
    std::vector<engine::ActionPtr> moves;
    // The first move leads to the point where the letter already stands and so serves as a 2 s
    // wait. The whole way takes 10 s, while the growth is over after 5.
    for (int p = 0; p < kRoadPoints; ++p)
        moves.push_back(engine::MoveTo::create(2, road[p]));
    letter->runAction(
        engine::Sequence::create({engine::Spawn::create({engine::Sequence::create(std::move(moves)),
                                                         engine::ScaleTo::create(5, 0.5f)}),
                                  engine::Hide::create()}));
    // Runs beside the road moves: 20 up and 20 down cancel out each second, so the hop does not
    // shift the route.
    letter->runAction(forever({engine::JumpBy::create(0.5f, {0, 20}, 10, 1),
                               engine::JumpBy::create(0.5f, {0, -20}, 10, 1)}));

    // Scrolling follows the release, not the catch, so the bar moves on even when letters are
    // missed.
    for (int at : kBarScrollsAt)
        if (n == at)
            for (int i = 1; i <= kLetterCount; ++i)
                barSlots[i]->runAction(engine::MoveBy::create(1, {kBarScroll, 0}));

    // The last release ends this timer and starts the countdown to the finish, whether or not
    // letter 26 is caught.
    if (n == kLetterCount) {
        unschedule("MoveAlphabets");
        SCHEDULE_ONCE(OpenCompleteScreen, kRunOutSeconds);
    }
}

void CarRide::ChangeLetter(int n) {
    barSlots[n]->setPicture(engine::format("letter_bar_fill_%d.png", n));
}

void CarRide::OpenCompleteScreen() {
    runCompletionVoice(*this, 0.3f);
    // The repeat must be cancelled before the stop clip plays, or the engine loop could start
    // again over it.
    unschedule("CarSoundLoop");
    SCHEDULE_ONCE(CarSoundStop, 0.001f);
    playClip(kParticleClip);
    AddParticle(*this, kGameComplete2Particles, {512, 384}, false, true, kFireworksZ);
    SCHEDULE_ONCE(OpenComplete, 1.5f);
}

void CarRide::OpenComplete() {
    CarSoundStopAll();

    const float sx = scaleFactor.x;
    auto add = [this, sx](const std::string& file, Vec2 position) {
        auto picture = createSprite(*this, file, position, -1, kFinishZ);
        picture->setScale(sx);
        return picture;
    };
    add("bg_car_ride_finish.png", {winSize.width / 2, winSize.height / 2});
    add("bg_car_ride_letters.png", {kFinishBoardX, winSize.height / 2});
    add("finish_car_back.png", {188.73f, 163.338f});
    auto guide = engine::SkeletonNode::create(kGuideWithLegsSkeleton, kGuideWithLegsAtlas, 1);
    guide->setAnimation(0, kRestAnimation, true);
    guide->setScale(0.5f);
    guide->setPosition(188.73f, 134);
    addChild(guide, kFinishZ);
    add("finish_car_front.png", {187.935f, 192.12f});

    for (int n = 1; n <= kLetterCount; ++n) {
        finishLetters[n] = add(engine::format("letter_finish_fill_%d.png", n), {512, 55555});
        if (caught[n])
            finishLetters[n]->runAction(engine::Sequence::create(
                {engine::Delay::create(0.2f * n), engine::MoveTo::create(0.5f, boardPlace(n))}));
    }

    if (auto overlay = Close4.lock())
        overlay->setScale(0);
    // The ride counts as one board; its guide stays between the finish car's two halves.
    Progress::shared().boardFinished(Game::CarRide);
    endPanel->arriveAfter(6);
    SCHEDULE_ONCE(timerUpdate, 6);
}

void CarRide::timerUpdate() {
    playClip(kTaskCompleteClip);
}

void CarRide::CarSoundStart() {
    playClip(kEngineStartClip);
}

void CarRide::CarloopSoundCall() {
    // Plays once at once, because the repeating timer covers only the later rounds.
    playClip(kEngineLoopClip);
    schedule(
        "CarSoundLoop", [this](float) { CarSoundLoop(); }, kEngineLoopSeconds);
}

void CarRide::CarSoundLoop() {
    playClip(kEngineLoopClip);
}

void CarRide::CarSoundStop() {
    playClip(kEngineStopClip);
}

// Used both by the finish and on leaving. A further engine sound with a timer of its own has to be
// added to this list, or it could still play afterwards.
void CarRide::CarSoundStopAll() {
    // The loop's first call goes too: left before it came, it would start a loop that no
    // one stops any more.
    for (const char* timer : {"CarSoundStart", "CarloopSoundCall", "CarSoundLoop", "CarSoundStop"})
        unschedule(timer);
    // This silences all effects, voice clips included, so a clip meant to be heard must be started
    // after this call.
    engine::Audio::shared().stopAllEffects();
}
