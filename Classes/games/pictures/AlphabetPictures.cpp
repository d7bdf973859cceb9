// Tables (toys), build steps in order, touch handlers, timer callbacks.
//
// Locks: a picture, toy or button that runs an action (its pulse, its reaction, its press)
// ignores taps; speechLocked keeps the other pictures quiet until the word is over; a button
// below opacity 201 is dimmed and does not react (the per-frame update sets 150 or 255).
#include "games/pictures/AlphabetPictures.h"

#include "kit/CloseClass.h"
#include "kit/GameTable.h"
#include "kit/GuideCharacter.h"
#include "kit/RandomDraws.h"
#include "kit/Routes.h"
#include "kit/SceneHelpers.h"
#include "kit/ScreenPlumbing.h"
#include "kit/Toy.h"
#include "kit/VoiceClips.h"
#include "state/GameState.h"
#include "state/LetterTables.h"
#include "state/Progress.h"

#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Random.h"

#include <algorithm>
#include <vector>

namespace {

using engine::ActionPtr;
using engine::Vec2;

constexpr int kButtonZ = 51;
constexpr int kWheelZ = 100;
constexpr std::uint8_t kLive = 255;
constexpr std::uint8_t kDimmed = 150;
/// Buttons at this opacity or above react.
constexpr std::uint8_t kLiveFrom = 201;
// One past the 26 letters: the value AlphabetNo takes when Next is pressed on Z.
constexpr int kPastZ = 27;

constexpr Vec2 kLetterPosition{606.937f, 669.228f};
constexpr Vec2 kPicturePositions[AlphabetPictures::kPictures] = {
    {324.627f, 383.706f}, {606.007f, 383.706f}, {887.638f, 383.706f}};
// Measured inside the car's picture, because the wheels are added as its children.
constexpr Vec2 kWheelPositions[] = {{75.301f, 122.704f}, {147.597f, 122.704f}};

constexpr float kRedirectSeconds = 0.6f;
/// After the letter's clip: "is for" starts, then the word 1.25 s later, and 2.2 s after the
/// letter's clip the pictures listen again.
constexpr float kWordAfterLinkSeconds = 1.25f;
// Counted from the same moment as the link clip, so the lock ends 2.2 - 1.25 = 0.95 s after the
// word starts.
constexpr float kPicturesAgainSeconds = 2.2f;

const char* const kOpeningClip = "Lets learn new words.mp3";
constexpr float kOpeningSeconds = 3.01f;

// Row 0 of the table below stays empty so that a toy's number is its index.
struct ToySpot {
    Vec2 position;
    const char* sound;
};
// Toys 1 … 7: jack-in-the-box, cymbals, aeroplane, car, alien ship, xylophone, dog.
constexpr ToySpot kToyTable[AlphabetPictures::kToys + 1] = {
    {},
    {{708.884f, 164.426f}, "btn.mp3"},
    {{736.394f, 58.222f}, "cymbals.mp3"},
    {{301.465f, 109.505f}, "aeroplane.mp3"},
    {{299.814f, 15.752f}, "car.mp3"},
    {{524.571f, 152.571f}, "alian_ship.mp3"},
    {{555.656f, 37.644f}, "xylophone.mp3"},
    {{901.797f, 182.624f}, "dog.mp3"},
};
/// The order in which a tap looks for a toy under the finger.
constexpr int kToyTapOrder[AlphabetPictures::kToys] = {6, 5, 2, 1, 3, 4, 7};

// Frame numbers start at 1: toy 2 with 11 frames runs from alphabet_picture_toy_2_1.png to
// alphabet_picture_toy_2_11.png.
ActionPtr frames(int toy, int count, float delayPerFrame, unsigned loops) {
    std::vector<std::string> files;
    for (int f = 1; f <= count; ++f)
        files.push_back(engine::format("alphabet_picture_toy_%d_%d.png", toy, f));
    return engine::FrameAnimation::create(files, delayPerFrame, loops);
}

// One round is out and then in. The callers pass two opposite movements, so a toy ends each round
// where it began and does not drift over repeated taps.
ActionPtr there(ActionPtr out, ActionPtr in, unsigned times) {
    return engine::Repeat::create(engine::Sequence::create({std::move(out), std::move(in)}), times);
}

// Each toy's reaction; the frame times are drawn at the tap.
ActionPtr toyReaction(int toy) {
    // A toy ignores taps while its action runs, so the length of each reaction is also how long
    // the toy stays deaf.
    switch (toy) {
    case 1:
        return frames(1, 6, engine::randomReal(0.2f, 0.3f), 2);
    case 2:
        // 11 frames of 0.05 s, three times over, take 1.65 s.
        return frames(2, 11, 0.05f, 3);
    case 3:
        // Six rounds of 0.4 + 0.4 s make 4.8 s, the longest reaction here.
        return there(engine::RotateBy::create(0.4f, -15), engine::RotateBy::create(0.4f, 15), 6);
    case 4:
        return there(engine::MoveBy::create(0.2f, {-10, 0}), engine::MoveBy::create(0.2f, {10, 0}),
                     4);
    case 5:
        // Both parts run together. The hovering takes 3 × 1.0 s and outlasts the frames, which
        // need 1.2 to 1.8 s, so the toy is busy for 3 s.
        return engine::Spawn::create({frames(5, 3, engine::randomReal(0.2f, 0.3f), 2),
                                      there(engine::MoveBy::create(0.5f, {0, 10}),
                                            engine::MoveBy::create(0.5f, {0, -10}), 3)});
    case 6:
        return frames(6, 7, engine::randomReal(0.2f, 0.3f), 1);
    default:
        return frames(7, 9, engine::randomReal(0.1f, 0.2f), 1);
    }
}

} // namespace

engine::ScenePtr AlphabetPictures::createScene() {
    return sceneHolding(create());
}

std::shared_ptr<AlphabetPictures> AlphabetPictures::create() {
    return buildLayer(&AlphabetPictures::init);
}

// --- Building the screen ---------------------------------------------------------------------

// No music of its own: the letter picker's keeps playing from letter to letter.
void AlphabetPictures::init() {
    n_ = AlphabetNo;
    openScreen(nullptr);
    const float sx = scaleFactor.x, sy = scaleFactor.y;
    wireTouches(*this, &AlphabetPictures::touchBegan, &AlphabetPictures::touchMoved,
                &AlphabetPictures::touchEnded);

    auto background = createSprite(*this, "bg_aplphabet_pictures.png",
                                   {winSize.width / 2, winSize.height / 2}, -1, 0);
    background->setScale(sx);

    letterLabel = engine::BitmapLabel::create(engine::format("%c", n_ + 64), "font_2.fnt");
    letterLabel->setPosition(kLetterPosition);
    letterLabel->setScale(0);
    addChild(letterLabel);
    letterLabel->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.5f, 1.05f), engine::ScaleTo::create(0.5f, 1.0f)}));

    buildPictures();
    buildToys();

    nextButton = createSprite(*this, "btn_next.png", {931 + 2 * I5Width, 73 * sy}, -1, kButtonZ);
    backButton = createSprite(*this, "btn_back.png", {92 - 2 * I5Width, 73 * sy}, -1, kButtonZ);
    nextButton->setScale(sx);
    backButton->setScale(sx);

    GuideSetup setup;
    setup.position = {108 - 2 * I5Width, 135};
    guide = createGuideCharacter(*this, setup);

    CloseClass::install(*this, Game::AlphabetPictures);
    speakIntroduction();

    squeezeForWideScreen(*this);
    scheduleUpdate();
}

void AlphabetPictures::buildPictures() {
    // Three different numbers out of 1 to 5, so no picture appears twice on a screen.
    const std::vector<int> drawn = drawDistinct(kPictures, 1, 5);
    for (int place = 1; place <= kPictures; ++place) {
        const int k = drawn[place - 1];
        // Kept for SpeachSound3, which has to name the word of the picture drawn for this place.
        pictureNumber[place] = k;
        wordPicture[place] = createSprite(*this, engine::format("pictures_%d_ (%d).png", n_, k),
                                          kPicturePositions[place - 1], place, 0);
    }
}

void AlphabetPictures::buildToys() {
    for (int k = 1; k <= kToys; ++k) {
        // The toy rests on its first frame; toyReaction brings in the others.
        auto picture = createSprite(*this, engine::format("alphabet_picture_toy_%d_1.png", k),
                                    kToyTable[k].position, -1, 0);
        // k is captured by value because the reaction is built at a later tap, long after this
        // loop has ended.
        toys[k] =
            std::make_unique<Toy>(picture, kToyTable[k].sound, [k] { return toyReaction(k); });
    }
    toy(3).setAnchorPoint({0.5f, 0}); // the aeroplane rocks about its bottom centre
    // As children of the car the wheels follow it when its reaction shifts it back and forth.
    for (const Vec2 at : kWheelPositions)
        createSprite(toy(4), "alphabet_picture_toy_4_2.png", at, -1, kWheelZ)
            ->setScale(scaleFactor.x);
}

void AlphabetPictures::speakIntroduction() {
    float letterDelay = 0, talkSeconds = 1.0f;
    if (introduceOnce()) {
        SCHEDULE_ONCE(GameStartSound, 0.05f);
        letterDelay = kOpeningSeconds;
        talkSeconds = 3.5f;
    }
    sayInTurn(*this, letterDelay, {{letterClip(n_), kLetterClipSeconds[n_]}});
    talk(guide, talkSeconds);
}

// --- Touches ---------------------------------------------------------------------------------

bool AlphabetPictures::touchBegan(const engine::Touch& touch) {
    // Stored before the calls below, since press reads the point from the member.
    touchPoint = convertToNodeSpace(touch.location);
    // The buttons come before toys and pictures, and Back is not tried once Next has taken the
    // touch.
    if (press(*nextButton, +1) || press(*backButton, -1))
        return true;
    // The first toy that accepts the tap ends the search, so the order decides which one answers
    // where two overlap.
    for (const int k : kToyTapOrder)
        if (toys[k]->tap(touchPoint))
            return true;
    for (int place = 1; place <= kPictures; ++place) {
        engine::Sprite& p = *wordPicture[place];
        if (p.boundingBox().contains(touchPoint) && p.numberOfRunningActions() == 0 &&
            !speechLocked) {
            sayWord(place);
            return true;
        }
    }
    // The touch is claimed even when nothing was hit, so its moves and its end still arrive.
    return true;
}

void AlphabetPictures::touchMoved(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
}

void AlphabetPictures::touchEnded(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    engine::log("Vec2(%.0f,%.0f)", touchPoint.x, touchPoint.y);
}

bool AlphabetPictures::press(engine::Sprite& button, int step) {
    // A running press animation refuses a second press, so quick taps do not step several letters.
    if (!button.boundingBox().contains(touchPoint) || button.numberOfRunningActions() != 0 ||
        button.opacity() < kLiveFrom)
        return false;
    button.runAction(buttonPress(scaleFactor.x, 0.9f, 0.5f));
    playClip(kButtonClip);
    // Next can raise the number from 26 to 27, which RedirectLevel reads as the way to the picker.
    // Back stops at 1.
    if (step > 0 && AlphabetNo <= 26)
        ++AlphabetNo;
    if (step < 0 && AlphabetNo >= 2)
        --AlphabetNo;
    // Leaves time for the press to be seen and heard before the scene is replaced.
    SCHEDULE_ONCE(RedirectLevel, kRedirectSeconds);
    return true;
}

void AlphabetPictures::sayWord(int place) {
    touchedPicture = place;
    speechLocked = true;
    wordPicture[place]->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.7f, 1.05f), engine::ScaleTo::create(0.7f, 1.0f)}));
    engine::Audio::shared().stopAllEffects();
    talk(guide, 2.6f, kAnswerTalkAnimation);
    const float d = kLetterClipSeconds[n_];
    SCHEDULE_ONCE(SpeachSound1, 0.01f);
    SCHEDULE_ONCE(SpeachSound2, d);
    SCHEDULE_ONCE(SpeachSound3, d + kWordAfterLinkSeconds);
    SCHEDULE_ONCE(StartTouch, d + kPicturesAgainSeconds);
}

void AlphabetPictures::update(float) {
    // On Z itself Next stays live. It dims once the number is 27, in the short wait before the
    // picker opens.
    nextButton->setOpacity(AlphabetNo == kPastZ ? kDimmed : kLive);
    backButton->setOpacity(AlphabetNo == 1 ? kDimmed : kLive);
}

// --- Timer callbacks -------------------------------------------------------------------------

void AlphabetPictures::GameStartSound() {
    playClip(kOpeningClip);
}

// The word sequence names the letter on screen, even if Next or Back has just been pressed.
void AlphabetPictures::SpeachSound1() {
    playClip(letterClip(n_));
}

void AlphabetPictures::SpeachSound2() {
    playClip(kLinkClip);
}

// The letter counts as seen in the child's progress once all three of its words were said.
void AlphabetPictures::SpeachSound3() {
    playClip(wordClip(n_, pictureNumber[touchedPicture]));
    if (wordHeard[touchedPicture])
        return;
    wordHeard[touchedPicture] = true;
    if (std::count(wordHeard.begin() + 1, wordHeard.end(), true) == kPictures)
        Progress::shared().letterSeen(n_);
}

void AlphabetPictures::StartTouch() {
    speechLocked = false;
}

// Built only once the director takes it: a screen left by its leave control in the meantime
// must not clear the cache, stop the picker's sounds or say the introduction again.
void AlphabetPictures::RedirectLevel() {
    engine::Director::shared().replaceSceneWith(
        [] {
            // The next letter's build shows the same scenery: it stays decoded.
            engine::PictureCache::shared().clearExcept(gameRow(Game::AlphabetPictures).scenery);
            engine::Audio::shared().stopAllEffects();
            return AlphabetNo > 26 ? wayBackFrom(Game::AlphabetPictures) : createScene();
        },
        0);
}

// --- Helpers ---------------------------------------------------------------------------------

engine::Sprite& AlphabetPictures::toy(int k) const {
    // k has to be 1 to 7; slot 0 is never filled and holds no toy.
    return toys[k]->picture();
}
