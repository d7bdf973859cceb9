// Tables first (what stands where, what each station opens, what the guide says), then the
// build steps in order, the touch handlers, the timer callbacks and the ride helpers.
// Busy states live on the objects: an object running an action is busy, an object whose
// opacity is not 255 is still bouncing, and the ride marker's tag 10 means the finger that
// started a ride is still down.
#include "screens/LavelScreen.h"

#include "kit/GameTable.h"
#include "kit/GuideCharacter.h"
#include "kit/HitDetectHelper.h"
#include "kit/ImageChangeAction.h"
#include "kit/Routes.h"
#include "kit/SceneHelpers.h"
#include "kit/ScreenPlumbing.h"
#include "kit/VoiceClips.h"
#include "screens/LetterPicker.h"
#include "screens/WorldMapLayout.h"
#include "state/GameState.h"

#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

// --- Stations ------------------------------------------------------------------------------

// Stations stand for the games in their table order; each says its game's clip.

bool isStation(int h) {
    // Gate for station(), which indexes the game table without a range check: ask this first for
    // any h that comes from a tap.
    return h >= kFirstStation && h <= kLastStation;
}

const GameRow& station(int h) {
    // World object numbers and table rows run in step, so kFirstStation is row 0 and kFirstStation
    // + 2 is row 2. Reordering the game table changes which game a station opens.
    return gameRows()[h - kFirstStation];
}

const char* stationClip(int h) {
    return station(h).stationClip;
}

// --- Greeting ------------------------------------------------------------------------------

struct Greeting {
    std::vector<TimedClip> clips;
    // Kept by hand, so it must change with the clip lengths: the first greeting is 1.15 + 3.14 +
    // 2.45 + 2.14 = 8.88 s. It sets how long the guide's talking animation runs.
    float talkSeconds; // the 1.15 s pause and the clips
};

// buildGuideAndGreeting() draws 1 … 3 here and 1 … 6 for the return greetings, so adding a row
// also means widening that draw.
const Greeting kFirstVisitGreetings[3] = {
    {{{"Welcome to the amazing world of ABC.mp3", 3.14f},
      {"I am Ilvora, your friend for today.mp3", 2.45f},
      {"I hope you will enjoy my company.mp3", 2.14f}},
     8.88f},
    {{{"Lets have a ride in the train and visit my amazing world.mp3", 3.65f}}, 4.8f},
    {{{"Help me write ABC.mp3", 2.35f},
      {"learn new words burst balloons and a lot more.mp3", 3.65f},
      {"Lets start the ride and find a game for you.mp3", 2.98f}},
     10.13f},
};

const Greeting kReturnGreetings[6] = {
    {{{"TaDa I am glad to see you back.mp3", 2.3f}}, 3.45f},
    {{{"Lets go on ride and choose a game for you.mp3", 2.54f}}, 3.69f},
    {{{"Let us try a new game today.mp3", 2.14f}}, 3.29f},
    {{{"Select the game you wish to enjoy.mp3", 2.45f}}, 3.6f},
    {{{"Last time was fun.mp3", 1.39f}}, 2.54f},
    {{{"Lets play and have fun.mp3", 3.05f}}, 4.2f},
};

// --- Ambient animation ---------------------------------------------------------------------

struct IdleLoop {
    int object;    // world object, or 0 for a passenger
    int passenger; // 1 … 3
    const char* frames;
    int firstFrame, lastFrame;
    // Bounds for the time one frame stays up. StartAnimation() draws once per loop, so a loop
    // keeps the pace it was given.
    float shortestDelay, longestDelay;
};

// At most one row per target: the tap handlers take exactly one running action as "at rest", so a
// second loop on the same sprite would make it look busy for good.
const IdleLoop kIdleLoops[] = {
    {14, 0, "world_3_A_a_connect_%d.png", 1, 2, 0.3f, 1.0f},
    {15, 0, "world_4_alphabet_pictures_%d.png", 1, 2, 0.3f, 1.0f},
    {16, 0, "world_5_find_pictures_%d.png", 1, 2, 0.3f, 1.0f},
    {22, 0, "world_5_find_pictures_%d.png", 3, 4, 0.3f, 1.0f},
    {20, 0, "world_9_jigsaw_%d.png", 1, 2, 0.3f, 1.0f},
    {1, 0, "world_obj_1_%d.png", 1, 2, 0.3f, 1.0f},
    {3, 0, "world_obj_3_%d.png", 1, 2, 0.3f, 1.0f},
    {0, 1, "train_animals_1_%d.png", 1, 10, 0.1f, 0.2f},
    {0, 2, "train_animals_2_%d.png", 1, 10, 0.1f, 0.2f},
    {0, 3, "train_animals_3_%d.png", 1, 10, 0.1f, 0.2f},
};

struct PassengerReaction {
    const char* frames; // "%d" = 1, 2
    const char* clip;
    unsigned times;
};

// Row 0 is a filler, so that passenger numbers 1 … 3, which are also their train part numbers,
// index the table directly.
const PassengerReaction kPassengers[4] = {
    {nullptr, nullptr, 0},
    {"train_animals_m_1_%d.png", "dog.mp3", 2},
    {"train_animals_m_2_%d.png", "R_rabbit.mp3", 2},
    {"train_animals_m_3_%d.png", "C_cat.mp3", 1},
};

// --- Timing and tags -----------------------------------------------------------------------

const float kLoadingSeconds = 4;
// The bar takes as long as the StartLoading() timer and stops short of full; the build then runs
// and the loading layer is hidden without the bar reaching 100.
const float kLoadingBarPercent = 95;
const float kAnimationDelaySeconds = 1;
const float kOpenScreenSeconds = 0.7f;
const float kHoldSeconds = 3;
// 2° in 0.1 s is 20° a second, so a full turn of the world takes 18 s.
const float kRideStepSeconds = 0.1f, kRideStepDegrees = 2;
// 720° in 2 s is one wheel turn a second.
const float kWheelTurnSeconds = 2, kWheelTurnDegrees = 720;
const float kTrackFrameSeconds = 0.05f;
const float kCloudTurnDegrees = 2;
const float kTapSlopPoints = 20;
const float kForwardZoneX = 880, kBackZoneX = 135;
const int kRidingTag = 10, kIdleTag = 1;
// kDayTag has the same value as kRidingTag, but one is set on the sun and the other on the ride
// marker, so they do not meet.
const int kDayTag = 10, kNightTag = 20;
const int kTitleButtonTag = 101, kRideForwardTag = 111, kRideBackTag = 112;
// Drawing order on the layer, back to front.
const int kRideMarkerZ = 50, kTrainCarriageZ = 49, kTrackZ = 50, kTrainPartZ = 51,
          kTrainFrontZ = 55, kControlsZ = 50, kRideButtonZ = 100, kHoldPictureZ = 999,
          kLoadingZ = 9999;
// The clouds stand in front of everything else on their ring.
const int kCloudZ = 999;
// Opacities used as states, close enough to 255 to look opaque. bounce() wants exactly 255 from
// most of its callers, and the title button refuses anything up to kBouncing, which takes in kUsed
// as well.
const std::uint8_t kBouncing = 253, kUsed = 250;

const char* const kTheme = "bg_main.mp3";
const char* const kTrainClip = "train-moving.mp3";
const char* const kFountainClip = "fountain.mp3";
const char* const kRocketClip = "rocket.mp3";

// Both ends are included: 14 to 27 gives fourteen names. `pattern` must hold exactly one integer
// placeholder.
std::vector<std::string> frameNames(const char* pattern, int first, int last) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i)
        names.push_back(engine::format(pattern, i));
    return names;
}

// The fountain's loop, started afresh (an older one is stopped first).
void restartFountainSound() {
    // Tells RandomAnimation() that the loop is sounding, so it does not start another on the next
    // frame and knows to silence this one out of view.
    isFountanSoundOn = true;
    // The next line overwrites the one stored id; a loop still running under the old id could then
    // no longer be stopped by it.
    engine::Audio::shared().stopEffect(FountainSound);
    FountainSound = engine::Audio::shared().playEffect(kFountainClip, true);
}

// Every picture the world's build shows, so that they are decoded while the bar fills.
std::vector<std::string> worldPictures() {
    std::vector<std::string> names = {
        "world_sky_bg_day.png", "world_sky_bg_night.png", "world_sun.png", "world_moon.png",
        "world_ground_bg.png", "train_track_1.png", "btn_next.png", "btn_back.png",
        "btn_hold_for_3.png", "btn_home.png",
        // the fountain's and the train's particles, and the guide's skeleton page
        "particle_dot.png", "particle_smoke.png", "ilvora_char_leg.png"};
    for (const auto& family :
         {frameNames("world_cloud_%d.png", 1, 3), frameNames("world_obj_%d.png", 14, 27)})
        names.insert(names.end(), family.begin(), family.end());
    // Table entries without a picture are passed over, since a null pointer cannot be made into a
    // string.
    const auto add = [&](const Placed* first, const Placed* last) {
        for (const Placed* placed = first; placed != last; ++placed)
            if (placed->picture)
                names.push_back(placed->picture);
    };
    add(std::begin(kFarObjects), std::end(kFarObjects));
    add(std::begin(kWorldObjects), std::end(kWorldObjects));
    add(std::begin(kTrainParts), std::end(kTrainParts));
    return names;
}

std::shared_ptr<engine::Layer> makeDisc() {
    auto disc = engine::Layer::create();
    disc->setContentSize({kDiscSize, kDiscSize});
    disc->setAnchorPoint({0.5f, 0.5f});
    // With the anchor counted, setPosition() places the disc's middle, and that is the point it
    // turns about.
    disc->setIgnoresAnchorForPosition(false);
    return disc;
}

// A picture standing on a disc's rim: anchored at its bottom centre.
std::shared_ptr<engine::Sprite> standOn(engine::Node& disc, const Placed& placed, int z = 0) {
    auto object = createSprite(disc, placed.picture, placed.position, -1, z);
    // Rotation and scaling work from the anchor, so the object leans and squashes from its foot
    // while the foot stays on the rim.
    object->setAnchorPoint({0.5f, 0});
    object->setRotation(placed.rotation);
    return object;
}

} // namespace

// --- Building ------------------------------------------------------------------------------

std::shared_ptr<LavelScreen> LavelScreen::create() {
    // The layer handed back holds just the loading picture and its bar. The world is built later
    // by StartLoading(), and until that has finished the members it fills must not be relied on.
    return buildLayer(&LavelScreen::init);
}

void LavelScreen::init() {
    winSize = engine::Director::shared().designSize();
    scaleFactor = scaleFactorOf(winSize);
    // Starts from an empty cache, so what the previous screen left there does not add to the
    // world's own pictures.
    engine::PictureCache::shared().clear();

    // Lies above everything StartLoading() adds to the screen later, so the world is put together
    // behind it.
    loadingLayer = engine::Layer::create();
    loadingLayer->setName("loadingLayer");
    addChild(loadingLayer, kLoadingZ);
    createSprite(*loadingLayer, "loading_bg.png", design(512, 384), -1, 0);
    createSprite(*loadingLayer, "loading_empty.png", design(512, 87), -1, 0);
    loadingBar = engine::ProgressBar::create("loding_full.png");
    loadingBar->setName("loadingBar");
    loadingBar->setPosition(design(512, 87));
    loadingLayer->addChild(loadingBar);
    loadingBar->runAction(engine::ProgressTo::create(kLoadingSeconds, kLoadingBarPercent));
    squeezeForWideScreen(*loadingLayer);
    // The bar's own pictures first: the workers starting on the world's would slow them down.
    engine::PictureCache::shared().preload(worldPictures());

    // A fixed wait: the build starts after 4 s whether or not the preloading is done by then.
    SCHEDULE_ONCE(StartLoading, kLoadingSeconds);
}

// The order of the build steps matters. The discs come first because clouds and objects are added
// to them, the world objects come before the train because the fountain's jets hang on one of
// them, and the controls come after the greeting because they clear FlagForWorld, which the
// greeting reads.
void LavelScreen::StartLoading() {
    // The handlers are wired before the sprites exist; they turn touches away until `ready` is set
    // at the end of this function.
    wireTouches(*this, &LavelScreen::touchBegan, &LavelScreen::touchMoved, &LavelScreen::touchEnded,
                &LavelScreen::touchCancelled);

    buildSkyAndDiscs();
    buildClouds();
    buildWorldObjects();

    rideMarker = std::make_shared<engine::Sprite>(); // no picture: it only carries a tag
    rideMarker->setName("rideMarker");
    rideMarker->setPosition(kTrackPosition);
    rideMarker->setScale(0);
    addChild(rideMarker, kRideMarkerZ);
    // An interval of 0 means once a frame. The callback reads the fountain and the rocket, so it
    // may be scheduled only after buildWorldObjects().
    schedule(
        "RandomAnimation", [this](float) { RandomAnimation(); }, 0);

    buildTrain();
    buildGuideAndGreeting();
    // Drops part 0 from z-order 51 to 49, behind the track at 50. The passengers are its children
    // and go back with it.
    trainParts[0]->setLocalZOrder(kTrainCarriageZ);
    buildControls();

    if (isIphone) {
        // The whole layer narrows to 0.85, so the backdrops are widened to make up for it: 0.85 ×
        // 1.25 = 1.0625 of their own width.
        setScaleX(kWideScreenSqueeze);
        daySky->setScaleX(1.25f);
        nightSky->setScaleX(1.25f);
        ground->setScaleX(1.25f);
    }
    // Night is shown as it was left, from the very first frame: no fade.
    if (IsNightView) {
        // The tag is what switchDayAndNight() reads, so it has to agree with the picture and the
        // skies, or the next tap would turn the wrong way.
        sun->setTag(kNightTag);
        sun->setPicture("world_moon.png");
        daySky->setOpacity(0);
        nightSky->setOpacity(255);
    }
    // WorldRotation is what OpenScreen() saved from the world disc, so the child comes back to the
    // station just left. One angle fits all three discs because they turn in step.
    for (engine::Layer* disc : {worldDisc.get(), midDisc.get(), farDisc.get()})
        disc->setRotation(WorldRotation);

    // Until the idle loops start, a tapped passenger has no running action and gives no reaction.
    SCHEDULE_ONCE(StartAnimation, kAnimationDelaySeconds);
    loadingLayer->setVisible(false);

    // The flag outlives the screen: OpenScreen() clears it, so the theme starts again on return,
    // while a theme still marked as playing is not restarted.
    if (!isMusicOn) {
        isMusicOn = true;
        engine::Audio::shared().stopMusic();
        engine::Audio::shared().playMusic(kTheme, true);
    }
    // Set last: from here on the handlers may use every member built above.
    ready = true;
}

void LavelScreen::buildSkyAndDiscs() {
    daySky = createSprite(*this, "world_sky_bg_day.png", design(512, 384), -1, 0);
    nightSky = createSprite(*this, "world_sky_bg_night.png", design(512, 384), -1, 0);
    // Both skies stay on the layer all the time; day and night differ in opacity, which lets one
    // fade into the other.
    nightSky->setOpacity(0);
    sun = createSprite(*this, "world_sun.png", design(512, 650), kDayTag, 0);

    farDisc = makeDisc();
    farDisc->setName("farDisc");
    farDisc->setPosition(kDiscPosition);
    addChild(farDisc, 0);
    for (const Placed& placed : kFarObjects)
        standOn(*farDisc, placed);

    midDisc = makeDisc();
    midDisc->setName("midDisc");
    midDisc->setPosition(kDiscPosition);
    addChild(midDisc, 0);
    // Fourteen houses and trees evenly round the middle rim, the first at the top.
    for (int i = 0; i < 14; ++i) {
        // Sine gives x and cosine gives y, so 0° is the top and angles grow clockwise, as the
        // rotation does. House 7 gets 180° and hangs upside down at the bottom, coming upright as
        // the disc brings it to the top.
        const float degrees = i * 360.0f / 14, radians = degrees * 3.14159265f / 180;
        // Placed holds a bare pointer to the name, so this string has to live until standOn() has
        // returned.
        const std::string picture = engine::format("world_obj_%d.png", 14 + i);
        standOn(*midDisc, {picture.c_str(),
                           degrees,
                           {kDiscCentre.x + 21 + kMidRimRadius * std::sin(radians),
                            kDiscCentre.y + kMidRimRadius * std::cos(radians)}});
    }

    // z-order 4 puts the ground in front of the far and middle discs (0) and behind the world disc
    // (5).
    ground = createSprite(*this, "world_ground_bg.png", design(512, 384), -1, 4);

    worldDisc = makeDisc();
    worldDisc->setName("worldDisc");
    worldDisc->setPosition(kDiscPosition);
    addChild(worldDisc, 5);
}

void LavelScreen::buildClouds() {
    cloudRingA = makeDisc();
    cloudRingB = makeDisc();
    cloudRingA->setName("cloudRingA");
    cloudRingB->setName("cloudRingB");
    // Ten groups of three about the ring, each group 36.04° on from the last, its clouds 10°
    // apart and at three heights.
    const float heights[3] = {1850, 1950, 1800};
    for (const auto& ring : {cloudRingA, cloudRingB}) {
        // In the world disc's own space, so the rings share its centre. As children of that disc
        // they turn with the ride and add their own drift to it.
        ring->setPosition(kDiscCentre);
        worldDisc->addChild(ring);
        for (int i = 0; i < 30; ++i) {
            // i / 3 is the group and i % 3 the place in it. Cloud 3 stands at 36.04 - 10 = 26.04°,
            // cloud 4 at 36.04° and cloud 5 at 46.04°, at heights 1850, 1950 and 1800.
            const float degrees = (i / 3) * 36.04f + (i % 3 - 1) * 10.0f;
            const float radians = degrees * 3.14159265f / 180, r = heights[i % 3];
            // The picture is drawn afresh for each cloud, but the places are the same on both
            // rings, so the rings start out lying on each other and part as they drift.
            auto cloud = createSprite(
                *ring, engine::format("world_cloud_%d.png", engine::randomInt(1, 3)),
                {kDiscCentre.x + r * std::sin(radians), kDiscCentre.y + r * std::cos(radians)}, -1,
                kCloudZ);
            cloud->setRotation(degrees);
        }
    }
    // One draw gives both rings the same direction. They still slide past each other, for 2° takes
    // one 3.5 s and the other 5.5 s.
    const float d = engine::randomInt(0, 1) == 0 ? kCloudTurnDegrees : -kCloudTurnDegrees;
    cloudRingA->runAction(engine::RepeatForever::create(engine::RotateBy::create(3.5f, d)));
    cloudRingB->runAction(engine::RepeatForever::create(engine::RotateBy::create(5.5f, d)));
}

void LavelScreen::buildWorldObjects() {
    // Numbers start at 1, so worldObjects[0] stays empty and must not be used.
    for (int h = 1; h <= kWorldObjectCount; ++h) {
        worldObjects[h] = standOn(*worldDisc, kWorldObjects[h]);
        worldObjects[h]->setName(engine::format("worldObject%d", h));
    }
    // Blinks by visibility and not by opacity, because bounce() uses the opacity as its busy mark.
    worldObjects[kBlinker]->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::Delay::create(0.5f), engine::Hide::create(),
                                  engine::Delay::create(0.5f), engine::Show::create()})));
    // The two turns cancel out, so the station does not creep round over time. This loop also
    // makes it an object with one running action, which tapWorld() tests by its box.
    worldObjects[kBalloonPopStation]->runAction(
        engine::RepeatForever::create(engine::Sequence::create(
            {engine::RotateBy::create(1.5f, -10), engine::RotateBy::create(1.5f, 10)})));
}

void LavelScreen::buildTrain() {
    for (int i = 0; i < 3; ++i) {
        // The jets belong to the fountain sprite, so they travel with the disc. They emit from the
        // start and are not removed; tapFountain() just shows and hides them.
        fountains[i] =
            AddParticle(*worldObjects[kFountain], engine::format("Fountain%d.plist", i + 1),
                        kFountainJets[i], false, false, 0);
        fountains[i]->setVisible(false);
    }
    trainSmoke = AddParticle(*this, "TrainSmoke.plist", design(862, 282), false, false, kTrackZ);
    trainSmoke->setName("trainSmoke");
    trainTrack = createSprite(*this, "train_track_1.png", kTrackPosition, -1, kTrackZ);
    trainTrack->setFlippedX(true);

    // Part 0 has to be made first, because parts 1 to 3 measure themselves against it and become
    // its children.
    for (int i = 0; i < 16; ++i) {
        auto part = engine::Sprite::create(kTrainParts[i].picture);
        part->setFlippedX(true);
        part->setName(engine::format("trainPart%d", i));
        trainParts[i] = part;
        if (i >= 1 && i <= 3) {
            const float top = trainParts[0]->contentSize().height;
            // The table gives a passenger's y downwards from the carriage's top, while nodes count
            // upwards. In a carriage 200 high, a table y of 60 becomes 140.
            part->setPosition(kTrainParts[i].position.x, top - kTrainParts[i].position.y);
            trainParts[0]->addChild(part);
        } else {
            part->setPosition(kTrainParts[i].position);
            addChild(part, i == kFrontPart ? kTrainFrontZ : kTrainPartZ);
        }
    }
}

void LavelScreen::buildGuideAndGreeting() {
    GuideSetup setup;
    setup.position = {739, 205};
    setup.scaleX = -0.2f; // mirrored: she faces the train
    setup.scaleY = 0.2f;
    setup.firstAnimation = kRestAnimation;
    setup.skeletonFile = kGuideWithLegsSkeleton;
    setup.atlasFile = kGuideWithLegsAtlas;
    guide = createGuideCharacter(*this, setup);

    // Both spoken lines run on the layer side by side and are kept apart by their waits alone:
    // "Hello Kids" ends at 0.1 + 1.01 = 1.11 s and the greeting starts at 1.15 s. A longer hello
    // would need a later greeting.
    sayInTurn(*this, 0.1f, {{"Hello Kids.mp3", 1.01f}});
    const Greeting& greeting = FlagForWorld ? kFirstVisitGreetings[engine::randomInt(1, 3) - 1]
                                            : kReturnGreetings[engine::randomInt(1, 6) - 1];
    sayInTurn(*this, 1.15f, greeting.clips);
    // Starts now and not with the greeting, which is why talkSeconds includes the pause.
    guide->runAction(talkSequence(guide, greeting.talkSeconds));
}

void LavelScreen::buildControls() {
    rideForwardButton = createSprite(*this, "btn_next.png",
                                     {970 * scaleFactor.x + 2 * I5Width, 384 * scaleFactor.y},
                                     kRideForwardTag, kRideButtonZ);
    rideBackButton =
        createSprite(*this, "btn_back.png", {55 * scaleFactor.x - 2 * I5Width, 384 * scaleFactor.y},
                     kRideBackTag, kRideButtonZ);
    // Cleared once the greeting has been chosen, so later builds of the map draw from the return
    // greetings.
    FlagForWorld = false;
    holdPicture = createSprite(*this, "btn_hold_for_3.png", design(512, 384), -1, kHoldPictureZ);
    // Invisible at scale 0 until startHoldCountdown() shows it.
    holdPicture->setScale(0);
    titleButton = createSprite(*this, "btn_home.png",
                               {960.537f * scaleFactor.x + 2 * I5Width, 711.944f * scaleFactor.y},
                               kTitleButtonTag, kControlsZ);
}

// --- Touches -------------------------------------------------------------------------------

bool LavelScreen::touchBegan(const engine::Touch& touch) {
    if (!ready)
        return false;
    // One finger in three spaces: the layer's for the buttons, the turning disc's for the world
    // objects and part 0's for the passengers. A bounding box is in its parent's space, so each
    // test needs its own point.
    touchPoint = touchStart = convertToNodeSpace(touch.location);
    const Vec2 worldPoint = worldDisc->convertToNodeSpace(touch.location);
    const Vec2 trainPoint = trainParts[0]->convertToNodeSpace(touch.location);

    if (tapPassenger(trainPoint))
        return true;
    // A ride button is refused while a ride is on, so a second finger cannot start another one.
    for (bool forward : {true, false}) {
        engine::Sprite& button = forward ? *rideForwardButton : *rideBackButton;
        if (button.boundingBox().contains(touchPoint) && button.numberOfRunningActions() == 0 &&
            !riding) {
            startRide(forward);
            // startRide() does not set this tag. Without it touchMoved() would ignore the finger
            // and the ride could not be steered.
            rideMarker->setTag(kRidingTag);
            return true;
        }
    }
    if (pressTitleButton())
        return true;
    if (touchPoint.distance(touchStart) <= kTapSlopPoints && !riding)
        tapWorld(touch, worldPoint);
    // Claimed even where nothing was hit, so that touchEnded() follows.
    return true;
}

// The passengers answer only at rest, when their idle loop is all they run.
bool LavelScreen::tapPassenger(Vec2 trainPoint) {
    for (int k = 1; k <= 3; ++k) {
        engine::Sprite& passenger = *trainParts[k];
        if (!passenger.boundingBox().contains(trainPoint))
            continue;
        if (passenger.numberOfRunningActions() == 1) {
            const PassengerReaction& reaction = kPassengers[k];
            // The empty 1 s move sets the shortest busy time. Two frames of 0.2 to 0.4 s shown
            // once last 0.4 to 0.8 s, and shown twice 0.8 to 1.6 s; the passenger takes no new tap
            // until the longer of the two is over.
            passenger.runAction(engine::Spawn::create(
                {engine::FrameAnimation::create(frameNames(reaction.frames, 1, 2),
                                                engine::randomReal(0.2f, 0.4f), reaction.times),
                 engine::MoveBy::create(1, {0, 0})}));
            playClip(reaction.clip);
        }
        // A busy passenger uses up the tap too, so nothing behind it reacts.
        return true;
    }
    return false;
}

// The 3 s do-nothing move marks the button busy for the whole countdown.
bool LavelScreen::pressTitleButton() {
    // Refuses while an earlier press is still running, and after OpenMoreApp() has lowered the
    // opacity to kUsed.
    if (!titleButton->boundingBox().contains(touchPoint) ||
        titleButton->numberOfRunningActions() != 0 || titleButton->tag() != kTitleButtonTag ||
        titleButton->opacity() <= kBouncing)
        return false;
    playClip(kButtonClip);
    titleButton->runAction(engine::ScaleTo::create(0.3f, 0.9f));
    titleButton->runAction(engine::MoveBy::create(kHoldSeconds, {0, 0}));
    startHoldCountdown(*holdPicture);
    // touchEnded() cancels this timer by its name, so lifting the finger before 3 s keeps the map
    // open.
    SCHEDULE_ONCE(OpenMoreApp, kHoldSeconds);
    return true;
}

// At most one thing answers a tap: the sun first, then the world objects by rising number, so
// where two overlap the lower number wins.
void LavelScreen::tapWorld(const engine::Touch& touch, Vec2 worldPoint) {
    // While the sun is swinging it is passed over and the tap goes on to the objects.
    if (sun->numberOfRunningActions() == 0 && HitDetectHelper::hitTest(*sun, touch, 0, 0)) {
        switchDayAndNight();
        return;
    }
    for (int h = 1; h <= kWorldObjectCount; ++h) {
        engine::Sprite& object = *worldObjects[h];
        // An animated object at rest runs exactly its idle loop; it answers by its box.
        if (object.boundingBox().contains(worldPoint) && object.numberOfRunningActions() == 1) {
            tapAnimatedObject(h);
            return;
        }
        // Also reached by an animated object in mid-bounce, which runs more than its one loop. It
        // is hit but not at rest, so the tap ends here without a reaction.
        if (HitDetectHelper::hitTest(object, touch, 0, 0)) {
            if (object.numberOfRunningActions() == 0)
                tapStillObject(h);
            return;
        }
    }
}

// An object running its idle loop, hit anywhere in its box.
void LavelScreen::tapAnimatedObject(int h) {
    engine::Audio::shared().stopAllEffects();
    engine::Sprite& object = *worldObjects[h];
    // An opacity below 255 means the last bounce is still going. The tap then skips the bounce but
    // still selects the object and opens it.
    if (h != kFountain && h != kMemoryCardsStation && h != kBalloons && object.opacity() == 255)
        bounce(object);
    // Read by OpenScreen() when its timer fires, not now, so a later tap may still change it.
    selectedObject = h;
    if (isStation(h))
        playClipAlone(stationClip(h));
    scheduleOpenScreen();
}

// An object at rest, hit on one of its own pixels.
void LavelScreen::tapStillObject(int h) {
    engine::Audio::shared().stopAllEffects();
    engine::Sprite& object = *worldObjects[h];
    // The two balloon objects are left out because their branches below make the station bounce
    // themselves.
    if (h != kBalloonPopStation && h != kBalloons && object.opacity() == 255)
        bounce(object);
    selectedObject = h;
    if (isStation(h)) {
        playClipAlone(stationClip(h));
        if (h == kBalloonPopStation)
            bounce(*worldObjects[kBalloonPopStation]);
        // The leaning cards, like the ride's car below, are world objects of their own and do not
        // move with the station's sprite, so they are bounced one by one.
        if (h == kMemoryCardsStation)
            for (int card : kLeaningCards)
                bounce(*worldObjects[card]);
        if (h == kCarRideStation)
            bounce(*worldObjects[kCarRideCar]);
        scheduleOpenScreen();
        return;
    }
    playClipAlone(kButtonClip);
    switch (h) {
    case kBlinkerStand:
        bounce(*worldObjects[kBlinker]);
        scheduleOpenScreen();
        break;
    // The one case that schedules no opening: the fountain is played with on the map.
    case kFountain:
        tapFountain();
        break;
    case kRocketPad:
        launchRocket();
        scheduleOpenScreen();
        break;
    case kBalloons: // the balloons open balloon pop like its station
        // Overrides the number set above, since the balloons are no station and OpenScreen() would
        // otherwise open nothing.
        selectedObject = kBalloonPopStation;
        bounce(*worldObjects[kBalloonPopStation]);
        scheduleOpenScreen();
        break;
    default:
        scheduleOpenScreen();
        break;
    }
}

void LavelScreen::scheduleOpenScreen() {
    // What the station opens is decoded during the wait.
    engine::PictureCache::shared().preload(openingScenery());
    // A second tap during the 0.7 s changes selectedObject but does not restart the pending timer,
    // so the object tapped last opens at the time the first tap set.
    SCHEDULE_ONCE(OpenScreen, kOpenScreenSeconds);
}

// Asked twice, to preload during the wait and to spare the same pictures when OpenScreen() clears
// the cache. Anything but a station gives an empty list, so nothing is spared.
std::vector<std::string> LavelScreen::openingScenery() const {
    if (!isStation(selectedObject))
        return {};
    const GameRow& game = station(selectedObject);
    return game.picker ? LetterPicker::scenery() : game.scenery;
}

// Each tap adds a jet; the fourth silences the fountain.
void LavelScreen::tapFountain() {
    // Needed on every tap, because tapStillObject() has just stopped all effects and the
    // fountain's loop with them.
    restartFountainSound();
    // The row is fountainState before the tap. From 0 the taps show jet 1, then jets 2 and 3, then
    // all three, then none, after which the count is back at 0. A state above 0 therefore means
    // the water is running, and RandomAnimation() relies on that.
    const bool jets[4][3] = {
        {true, false, false}, {false, true, true}, {true, true, true}, {false, false, false}};
    for (int i = 0; i < 3; ++i)
        fountains[i]->setVisible(jets[fountainState][i]);
    if (fountainState == 3) {
        engine::Audio::shared().stopEffect(FountainSound);
        fountainState = 0;
    } else {
        ++fountainState;
    }
}

void LavelScreen::launchRocket() {
    // Stays set until RandomAnimation() finds the rocket out of view, so it flies once each time
    // it is passed.
    if (rocketBusy)
        return;
    // Matches the 0.5 s delay in front of the flight frames below; change the two together. The
    // eight frames of 0.1 s end 1.3 s after the tap.
    SCHEDULE_ONCE(RocketSound, 0.5f);
    rocketBusy = true;
    engine::Sprite& rocket = *worldObjects[kRocket];
    bounce(rocket);
    rocket.runAction(engine::Sequence::create(
        {engine::Delay::create(0.5f),
         engine::FrameAnimation::create(frameNames("world_obj_8_%d.png", 2, 9), 0.1f, 1)}));
}

void LavelScreen::switchDayAndNight() {
    playClip(kButtonClip);
    // The tag is the sun's state and flips at once, before the picture does. IsNightView keeps the
    // choice for the next time the map is built.
    const bool toNight = sun->tag() == kDayTag;
    IsNightView = toNight;
    sun->setTag(toNight ? kNightTag : kDayTag);
    // Down 400 in 0.3 s, the picture changed at the lowest point, then up 400, so the sun ends
    // where it began. While this runs tapWorld() skips the sun, which keeps two swings from adding
    // up.
    sun->runAction(engine::Sequence::create(
        {engine::Ease::create(engine::MoveBy::create(0.3f, {0, -400}),
                              engine::EaseCurve::BackInOut),
         ImageChangeAction::create(toNight ? "world_moon.png" : "world_sun.png", 0),
         engine::Ease::create(engine::MoveBy::create(0.3f, {0, 400}),
                              engine::EaseCurve::BackInOut)}));
    engine::Sprite& fading = toNight ? *daySky : *nightSky;
    engine::Sprite& showing = toNight ? *nightSky : *daySky;
    // The 0.3 s wait is the sun's way down, so both skies fade while the other light rises.
    fading.runAction(
        engine::Sequence::create({engine::Delay::create(0.3f), engine::FadeOut::create(0.3f)}));
    showing.runAction(
        engine::Sequence::create({engine::Delay::create(0.3f), engine::FadeIn::create(0.3f)}));
}

void LavelScreen::touchMoved(const engine::Touch& touch) {
    if (!ready)
        return;
    touchPoint = convertToNodeSpace(touch.location);
    // Drags that did not begin on a ride button end here. Halting in the middle leaves `riding`
    // set, so the ride can go on and touchEnded() still finishes it.
    if (rideMarker->tag() != kRidingTag)
        return;
    // The finger that started the ride steers it: the right edge forwards, the left edge
    // backwards, the middle halts the train until the finger lifts or returns to an edge.
    if (touchPoint.x > kForwardZoneX)
        startRide(true);
    else if (touchPoint.x < kBackZoneX)
        startRide(false);
    else
        stopRide();
}

void LavelScreen::touchEnded(const engine::Touch&) {
    if (!ready)
        return;
    // Ends the press and the 3 s move that marks the button busy. It is done for any lifted
    // finger, wherever the touch began.
    titleButton->stopAllActions();
    titleButton->runAction(engine::ScaleTo::create(0.3f, 1));
    endHoldCountdown(*holdPicture);
    // The text must be the callback's exact name, as that is the key SCHEDULE_ONCE files it under.
    unschedule("OpenMoreApp");
    if (riding) {
        rideMarker->setTag(kIdleTag);
        // stopAllEffects() silences the fountain as well as the train. With the flag cleared,
        // RandomAnimation() starts the fountain again if it is running and in view.
        isFountanSoundOn = false;
        engine::Audio::shared().stopAllEffects();
        riding = false;
        stopRide();
    }
}

void LavelScreen::touchCancelled(const engine::Touch&) {
    if (!ready || !riding)
        return;
    // Unlike a lifted finger, this leaves other effects playing; stopRide() ends just the train's
    // sound.
    rideMarker->setTag(kIdleTag);
    riding = false;
    stopRide();
}

// --- Timer callbacks -----------------------------------------------------------------------

void LavelScreen::StartAnimation() {
    for (const IdleLoop& loop : kIdleLoops) {
        engine::Sprite& target =
            loop.object ? *worldObjects[loop.object] : *trainParts[loop.passenger];
        // The frame time is drawn here, outside the repeat, so objects with the same bounds fall
        // out of step while each keeps an even pace.
        target.runAction(engine::RepeatForever::create(engine::FrameAnimation::create(
            frameNames(loop.frames, loop.firstFrame, loop.lastFrame),
            engine::randomReal(loop.shortestDelay, loop.longestDelay))));
    }
}

void LavelScreen::RandomAnimation() {
    if (inView(*worldObjects[kFountain])) {
        // Without the flag the sound would be started afresh on every frame.
        if (fountainState > 0 && !isFountanSoundOn)
            restartFountainSound();
    } else if (isFountanSoundOn) { // out of view: silent (once, not every frame)
        isFountanSoundOn = false;
        engine::Audio::shared().stopEffect(FountainSound);
    }
    engine::Sprite& rocket = *worldObjects[kRocket];
    // The rocket is put back on its pad while nobody can see it, and is then free to be launched
    // again.
    if (!inView(rocket)) {
        rocketBusy = false;
        // Runs on every frame out of view, so the picture is set just when it differs.
        if (rocket.fileName() != kWorldObjects[kRocket].picture)
            rocket.setPicture(kWorldObjects[kRocket].picture);
        rocket.setPosition(kRocketPadPosition);
    }
}

void LavelScreen::OpenScreen() {
    // The title button and a station run on separate timers, and both may be pending.
    if (engine::Director::shared().isLeaving(*this))
        return; // the title button won the race: nothing of the station's opening happens
    isMusicOn = false;
    // If the tapped object opens no game, the map stays, and this lets RandomAnimation() start a
    // running fountain again.
    isFountanSoundOn = false;
    engine::Audio::shared().stopEffect(FountainSound);
    // Saved before the scene is replaced; StartLoading() turns the discs back to this angle.
    WorldRotation = worldDisc->rotation();
    // Drops the map's pictures but keeps those preloaded during the wait, so the game can open
    // without decoding them again.
    engine::PictureCache::shared().clearExcept(openingScenery());
    OneTimeSoundCall = false;
    if (!isStation(selectedObject))
        return;
    const GameRow& game = station(selectedObject);
    WhichGameMiniGame = game.number();
    engine::Director::shared().replaceSceneWith([&game] { return createStationScene(game.game); },
                                                0);
}

void LavelScreen::OpenMoreApp() {
    if (engine::Director::shared().isLeaving(*this))
        return;
    engine::Audio::shared().stopAllEffects();
    titleButton->runAction(engine::ScaleTo::create(0.3f, 1));
    // 250 lies below the limit pressTitleButton() tests, so the button takes no second press
    // during the fade.
    titleButton->setOpacity(kUsed);
    engine::Director::shared().replaceSceneWith(&titleScene, 0.5f);
}

void LavelScreen::RocketSound() {
    playClip(kRocketClip);
}

void LavelScreen::onExit() {
    // The train's sound loops until it is stopped, so leaving in the middle of a ride would carry
    // it into the next screen.
    stopTrainSound();
    engine::Layer::onExit();
}

// --- Helpers -------------------------------------------------------------------------------

void LavelScreen::startRide(bool forward) {
    // touchMoved() calls this for every move at an edge, so each step must bear repeating; here
    // the flag keeps a second loop from starting.
    if (!trainSoundOn) {
        trainSoundOn = true;
        engine::Audio::shared().stopEffect(trainSoundId);
        trainSoundId = engine::Audio::shared().playEffect(kTrainClip, true);
    }
    riding = true;
    // Parts already moving keep their action, so sliding about never speeds them up.
    const float discStep = forward ? -kRideStepDegrees : kRideStepDegrees;
    // Since moving discs are left alone, a new direction takes hold only after stopRide() has
    // cleared the old turn, as happens when the finger crosses the middle. The three discs start
    // and stop together, which keeps their angles equal.
    for (engine::Layer* disc : {worldDisc.get(), midDisc.get(), farDisc.get()})
        if (disc->numberOfRunningActions() == 0)
            disc->runAction(engine::RepeatForever::create(
                engine::RotateBy::create(kRideStepSeconds, discStep)));
    if (trainTrack->numberOfRunningActions() == 0)
        trainTrack->runAction(engine::RepeatForever::create(engine::FrameAnimation::create(
            frameNames("train_track_%d.png", 1, 2), kTrackFrameSeconds)));
    // The wheels turn against the discs: clockwise going forwards, while the world passes the
    // other way.
    const float wheelTurn = forward ? kWheelTurnDegrees : -kWheelTurnDegrees;
    for (int i = kFirstWheel; i <= kLastWheel; ++i)
        if (trainParts[i]->numberOfRunningActions() == 0)
            trainParts[i]->runAction(engine::RepeatForever::create(
                engine::RotateBy::create(kWheelTurnSeconds, wheelTurn)));
    trainSmoke->setVisible(true);
}

// The discs stay where they have got to: there is no snapping to a station.
void LavelScreen::stopRide() {
    // `riding` is left as it is, because a halt in the middle of the screen is not the end of the
    // ride; the touch handlers clear it.
    for (engine::Layer* disc : {worldDisc.get(), midDisc.get(), farDisc.get()})
        disc->stopAllActions();
    stopTrainSound();
    trainSmoke->setVisible(false);
    for (int i = kFirstWheel; i <= kLastWheel; ++i)
        trainParts[i]->stopAllActions();
    trainTrack->stopAllActions();
    // The loop may have been stopped on its second frame, so the resting picture is set again.
    trainTrack->setPicture("train_track_1.png");
}

void LavelScreen::stopTrainSound() {
    // Called by both stopRide() and onExit(); the flag makes a second call do nothing, so an old
    // id is not stopped twice.
    if (!trainSoundOn)
        return;
    trainSoundOn = false;
    engine::Audio::shared().stopEffect(trainSoundId);
}

// Opacity 253 marks an object still bouncing; it takes no new bounce until it is back.
void LavelScreen::bounce(engine::Node& object) {
    // Squashes the height to 0.9 and springs back, 1 s in all. It ends at scale 1 whatever the
    // object had before, so it suits objects whose resting scale is 1.
    object.runAction(engine::Sequence::create(
        {engine::Ease::create(engine::ScaleTo::create(0.5f, 1, 0.9f), engine::EaseCurve::BackIn),
         engine::Ease::create(engine::ScaleTo::create(0.5f, 1, 1), engine::EaseCurve::BounceOut)}));
    object.setOpacity(kBouncing);
    // The mark is lifted at 1.1 s, just after the 1 s bounce, by a fade of no length that sets 255
    // at once.
    object.runAction(
        engine::Sequence::create({engine::Delay::create(1.1f), engine::FadeTo::create(0, 255)}));
}

// Judges by the object's position alone, which for a world object is its foot. It counts as out of
// view once the foot passes a side or sinks to the bottom edge, even if part of the picture still
// shows; the top edge is not tested.
bool LavelScreen::inView(const engine::Node& object) const {
    const Vec2 onScreen = worldDisc->convertToWorldSpace(object.position());
    return onScreen.x <= winSize.width && onScreen.x >= 0 && onScreen.y > 0;
}
