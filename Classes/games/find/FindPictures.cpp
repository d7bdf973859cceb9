// Tables (toys, places), build steps in order, touch handlers, timer callbacks.
//
// Locks: a picture tap locks every picture for 1.4 s (pickLocked, cleared by StartTouch); a
// picture, toy or tree frame that runs an action (its pulse, its motion, its swing) ignores
// taps; the right picture goes to opacity 254 and `found` ends the search. Once the end
// panel is in, the room takes no more taps and only its button acts.
#include "games/find/FindPictures.h"

#include "kit/BoardEnd.h"
#include "kit/CloseClass.h"
#include "kit/EndPanel.h"
#include "kit/RandomDraws.h"
#include "kit/SceneHelpers.h"
#include "kit/ScreenPlumbing.h"
#include "kit/SetCharacterAnimation.h"
#include "kit/VoiceClips.h"
#include "state/Game.h"
#include "state/GameState.h"
#include "state/LetterTables.h"
#include "state/Progress.h"

#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Random.h"

#include <algorithm>
#include <vector>

namespace {

using engine::ActionPtr;
using engine::Vec2;

// Opacity doubles as a state flag here: 254 and 255 look alike on screen, but touchBegan accepts a
// picture only when its opacity equals kTappable exactly.
constexpr std::uint8_t kFound = 254;
constexpr std::uint8_t kTappable = 255;
constexpr int kParticleZ = 20;

constexpr Vec2 kTreePosition{138.628f, 718.307f};
constexpr Vec2 kWindowPosition{136.2f, 483.326f};
constexpr Vec2 kLetterPosition{634.832f, 496.575f};
constexpr Vec2 kGuidePosition{120, 48};
// Indexed from 0 while slots are numbered from 1, so slot j reads entry j - 1. The same holds for
// the drawer positions.
constexpr Vec2 kPicturePositions[FindPictures::kSlots] = {
    {377.028f, 309.447f}, {631.694f, 309.447f}, {886.4f, 309.447f}};
// Each drawer sits about 9.6 points left of its picture and 16.2 below it, so a picture and its
// drawer have to be moved together.
constexpr Vec2 kDrawerPositions[FindPictures::kSlots] = {
    {367.466f, 293.199f}, {622.13f, 293.199f}, {876.845f, 293.199f}};

// As long as the tapped picture's pulse in tapPicture, two steps of 0.7 s. Change one and the
// other should follow.
constexpr float kPickLockSeconds = 1.4f;
constexpr float kCelebrationSeconds = 3.4f;

const char* const kMusic = "5_find_picture.mp3";
const char* const kIntroClip = "Touch the picture that starts with.mp3";
constexpr float kIntroClipSeconds = 1.99f;
const char* const kRightMark = "find_picture_right.png";
const char* const kWrongMark = "find_picture_cross.png";
const char* const kWindowShut = "window_1.png";
const char* const kWindowOpen = "window_2.png";

enum class Motion { Bounce, Shake, Rock };

struct ToySpot {
    Vec2 position;
    const char* sound;
    Motion motion;
};
// Entry 0 is a blank, so that toy k, its row here and the number in its picture's file name are
// all the same.
constexpr ToySpot kToyTable[FindPictures::kToys + 1] = {
    {},
    {{713.497f, 100.494f}, "top_toy.mp3", Motion::Bounce},
    {{548.708f, 85.943f}, "skate.mp3", Motion::Shake},
    {{366.669f, 469.508f}, "maracas.mp3", Motion::Rock},
    {{896.955f, 639.479f}, "car.mp3", Motion::Shake},
    {{898.95f, 466.082f}, "drum.mp3", Motion::Rock},
    {{544.061f, 648.052f}, "btn.mp3", Motion::Bounce},
    {{354.811f, 641.388f}, "car.mp3", Motion::Shake},
    {{360.969f, 97.67f}, "boat.mp3", Motion::Shake},
    {{905.027f, 96.209f}, "boat.mp3", Motion::Shake},
    {{724.544f, 663.859f}, "ball.mp3", Motion::Bounce},
};

// Every motion is one round of 0.3 s steps, three times over.
ActionPtr toyMotion(Motion motion) {
    using engine::MoveBy;
    using engine::RotateBy;
    // The steps of a round must add up to zero, because each is relative to where the toy stands:
    // Bounce goes +10, -10, +10, -10, and Rock turns -10, +10, +10, -10. Otherwise the toy would
    // end a little further from its table position after each tap.
    std::vector<ActionPtr> round;
    switch (motion) {
    case Motion::Bounce:
        round = {MoveBy::create(0.3f, {0, 10}), MoveBy::create(0.3f, {0, -10}),
                 MoveBy::create(0.3f, {0, 10}), MoveBy::create(0.3f, {0, -10})};
        break;
    case Motion::Shake:
        round = {MoveBy::create(0.3f, {-10, 0}), MoveBy::create(0.3f, {10, 0})};
        break;
    case Motion::Rock:
        round = {RotateBy::create(0.3f, -10), RotateBy::create(0.3f, 10),
                 RotateBy::create(0.3f, 10), RotateBy::create(0.3f, -10)};
        break;
    }
    // Three rounds last 3.6 s for the four-step motions (4 × 0.3 × 3) and 1.8 s for Shake, which
    // has two steps.
    return engine::Repeat::create(engine::Sequence::create(std::move(round)), 3);
}

} // namespace

engine::ScenePtr FindPictures::createScene() {
    return sceneHolding(create());
}

std::shared_ptr<FindPictures> FindPictures::create() {
    return buildLayer(&FindPictures::init);
}

// --- Building the question -------------------------------------------------------------------

void FindPictures::init() {
    openScreen(kMusic);
    wireTouches(*this, &FindPictures::touchBegan, &FindPictures::touchMoved,
                &FindPictures::touchEnded);

    // The order matters from here on: buildDrawers reads the target and slot letters that
    // drawQuestion picks, and the introduction needs both the target letter and the guide.
    buildRoom();
    drawQuestion();
    buildDrawers();
    buildToys();

    GuideSetup setup;
    setup.position = kGuidePosition;
    guide = createGuideCharacter(*this, setup);
    speakIntroduction();

    squeezeForWideScreen(*this);

    buildEndPanel();
    SCHEDULE_ONCE(OpenDrawer, 1.0f);
    idleAnimations.NormalAnimation();
    idleAnimations.start(guide);
    CloseClass::install(*this, Game::FindPictures);
}

void FindPictures::buildRoom() {
    const float sx = scaleFactor.x;
    createSprite(*this, "bg_find_pictures.png", {winSize.width / 2, winSize.height / 2}, -1, 0)
        ->setScale(sx);
    treeFrame = createSprite(*this, "tree_frame.png", kTreePosition, -1, 0);
    treeFrame->setAnchorPoint({0.5f, 1}); // it swings about its top
    treeFrame->setScale(sx);
    window = createSprite(*this, kWindowShut, kWindowPosition, -1, 0);
    window->setScale(sx);
}

void FindPictures::drawQuestion() {
    const int code = engine::randomInt('A', 'Z');
    // Turns the character code into a letter number from 1 to 26: 'A' is 65 and gives 1, 'D' is 68
    // and gives 4.
    targetLetter = code - 64;
    letterLabel = engine::BitmapLabel::create(engine::format("%c", code), "font_1.fnt");
    letterLabel->setPosition(kLetterPosition);
    // Starts at nothing, so the letter grows in, overshoots slightly to 1.05 and settles at full
    // size.
    letterLabel->setScale(0);
    addChild(letterLabel);
    letterLabel->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.5f, 1.05f), engine::ScaleTo::create(0.5f, 1.0f)}));

    // Four other letters, then the target takes one of the three shown slots.
    const std::vector<int> others = drawDistinct(4, 1, 26, {targetLetter});
    // The four letters fill entries 0 to 3, of which entry 0 is never shown. With target 4, others
    // 9, 2, 17, 20 and slot 2 drawn, the slots show 2, 4 and 20. The target is kept out of the
    // draw, so exactly one shown slot holds it.
    std::copy(others.begin(), others.end(), slotLetter.begin());
    slotLetter[engine::randomInt(1, kSlots)] = targetLetter;
}

// A wrong picture is never one a child may name with the letter asked for (a goose, also a
// duck, is no wrong answer for D): it is drawn again, or else the first that cannot be.
void FindPictures::buildDrawers() {
    for (int j = 1; j <= kSlots; ++j) {
        pictureNumber[j] = engine::randomInt(1, kWordsPerLetter);
        const int letter = slotLetter[j];
        auto misleads = [this, letter](int k) {
            // The target's own slot never misleads, so its first random picture stands.
            return letter != targetLetter && mayBeNamedWith(letter, k, targetLetter);
        };
        for (int redraw = 0; redraw < 4 && misleads(pictureNumber[j]); ++redraw)
            pictureNumber[j] = engine::randomInt(1, kWordsPerLetter);
        // The condition tests the number just stored, not the next k, so the loop stops at the
        // first picture that does not mislead. If number 1 misleads, 2 is stored and tested in
        // turn; if every one did, the last would stay.
        for (int k = 1; k <= kWordsPerLetter && misleads(pictureNumber[j]); ++k)
            pictureNumber[j] = k;
        // The tag given to each picture is the target letter, not the picture's own letter.
        // tapPicture depends on this when it compares the slot's letter with the tag.
        slotPicture[j] =
            createSprite(*this, engine::format("pic_%d_ (%d).png", slotLetter[j], pictureNumber[j]),
                         kPicturePositions[j - 1], targetLetter, 0);
        const engine::Size size = slotPicture[j]->contentSize();
        // The mark is a child of the picture, so its position is in the picture's own coordinates
        // and it pulses along with it. It stays hidden until the picture is tapped.
        pictureMark[j] =
            createSprite(*slotPicture[j], kRightMark, {size.width / 2, size.height / 2}, -1, 0);
        pictureMark[j]->setVisible(false);
        // Added after its picture, so it covers it until it opens.
        drawers[j] = createSprite(*this, "drawer_1_close.png", kDrawerPositions[j - 1], -1, 0);
    }
}

void FindPictures::buildToys() {
    for (int k = 1; k <= kToys; ++k) {
        auto picture = createSprite(*this, engine::format("find_pictures_toy_%d.png", k),
                                    kToyTable[k].position, -1, 0);
        picture->setScale(scaleFactor.x);
        const Motion motion = kToyTable[k].motion;
        // The motion is captured by value because the local variable ends with this pass of the
        // loop, while the function handed to the toy can be called later.
        toys[k] = std::make_unique<Toy>(picture, kToyTable[k].sound,
                                        [motion] { return toyMotion(motion); });
    }
}

// Spoken on every question, the first of a visit as any other.
void FindPictures::speakIntroduction() {
    // The question is spoken in two clips, the fixed phrase and then the target letter's name,
    // each listed with its length in seconds.
    sayInTurn(*this, 0.05f,
              {{kIntroClip, kIntroClipSeconds},
               {letterClip(targetLetter), kLetterClipSeconds[targetLetter]}});
    talk(guide, 2.4f);
    OneTimeSoundCall = true;
}

void FindPictures::buildEndPanel() {
    EndPanelSetup setup;
    setup.buttonPosition = {931 + 2 * I5Width, 73 * scaleFactor.y};
    setup.buttonScale = scaleFactor.x;
    // The panel's button leads to a newly built scene, so a new question starts with fresh state
    // and nothing here has to be reset.
    setup.destination = &FindPictures::createScene;
    endPanel = EndPanel::install(*this, setup);
}

// --- Touches ---------------------------------------------------------------------------------

// Every test runs for every touch; the end panel's button answers by itself.
bool FindPictures::touchBegan(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    const bool panelOut = !endPanel->isIn();
    if (panelOut && treeFrame->boundingBox().contains(touchPoint) &&
        treeFrame->numberOfRunningActions() == 0)
        swingTree();
    // Unlike the tree, the window runs no action, so there is nothing to wait for and each tap
    // flips it.
    if (panelOut && window->boundingBox().contains(touchPoint))
        toggleWindow();
    if (panelOut)
        for (int k = 1; k <= kToys; ++k)
            toys[k]->tap(touchPoint);
    for (int j = 1; j <= kSlots; ++j) {
        engine::Sprite& p = *slotPicture[j];
        // tapPicture sets pickLocked at once, and the condition is checked again for each slot, so
        // one touch can pick no more than one picture even if their boxes overlap.
        if (p.boundingBox().contains(touchPoint) && p.numberOfRunningActions() == 0 &&
            p.opacity() == kTappable && panelOut && !pickLocked && !found)
            tapPicture(j);
    }
    return true;
}

void FindPictures::touchMoved(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
}

void FindPictures::touchEnded(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    engine::log("Vec2(%.0f,%.0f)", touchPoint.x, touchPoint.y);
}

void FindPictures::swingTree() {
    playClip(kButtonClip);
    // Each swing turns back as far as it went, so the frame ends upright after 2.8 s (two rounds
    // of 0.7 + 0.7).
    treeFrame->runAction(
        engine::Repeat::create(engine::Sequence::create({engine::RotateBy::create(0.7f, -10),
                                                         engine::RotateBy::create(0.7f, 10)}),
                               2));
}

void FindPictures::toggleWindow() {
    playClip(kButtonClip);
    windowOpen = !windowOpen;
    window->setPicture(windowOpen ? kWindowOpen : kWindowShut);
}

void FindPictures::tapPicture(int slot) {
    engine::Sprite& p = *slotPicture[slot];
    pickLocked = true;
    SCHEDULE_ONCE(StartTouch, kPickLockSeconds);
    engine::log("AlphabetTAG :%d", p.tag());
    p.runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.7f, 1.05f), engine::ScaleTo::create(0.7f, 1.0f)}));
    // The tag holds the target letter for every slot, so this asks whether the slot's letter is
    // the one wanted.
    if (slotLetter[slot] == p.tag())
        rightAnswer(slot);
    else
        wrongAnswer(slot);
}

void FindPictures::rightAnswer(int slot) {
    slotPicture[slot]->setOpacity(kFound);
    // Set once and not cleared in this scene. The pick lock still runs out after 1.4 s, and from
    // then on this flag is what keeps the other pictures from being picked.
    found = true;
    pictureMark[slot]->setPicture(kRightMark);
    pictureMark[slot]->setVisible(true);

    finishBoard(*guide, Game::FindPictures);
    // The closing praise and the end panel share one delay, which leaves time for the answer
    // sentence first. Toys, tree and window keep answering taps until the panel is in.
    SCHEDULE_ONCE(timerUpdate, kCelebrationSeconds);
    endPanel->arriveAfter(kCelebrationSeconds);

    // The sentence names the word of the picture shown, so it needs the picture number that
    // buildDrawers settled on, not just the letter.
    sayInTurn(*this, 0.05f,
              letterIsForWord(targetLetter, kLetterClipSeconds[targetLetter], pictureNumber[slot]));
    // Whatever the guide is still running is dropped first, so that it cannot play on alongside
    // the answer animation.
    guide->stopAllActions();
    guide->runAction(SetCharacterAnimation::create(guide, kAnswerTalkAnimation, true));
    engine::log("True");

    AddParticle(*this, kGameComplete2Particles, {512, 384}, false, true, kParticleZ);
    playClip(kParticleClip);
}

void FindPictures::wrongAnswer(int slot) {
    pictureMark[slot]->setPicture(kWrongMark);
    pictureMark[slot]->setVisible(true);
    // The mistake is noted against the letter asked for, not the letter of the picture tapped. The
    // picture keeps opacity 255, so it can be tapped again after the lock, and that counts as
    // another mistake.
    Progress::shared().wrongAnswer(targetLetter);
    GrumbleSetup grumbling;
    grumbling.clipDelaySeconds = 0.3f;
    grumble(*guide, *this, grumbling);
    engine::log("False");
}

// --- Timer callbacks -------------------------------------------------------------------------

void FindPictures::OpenDrawer() {
    for (int j = 1; j <= kSlots; ++j) {
        playClip("Cupboard_open.mp3");
        drawers[j]->setPicture("drawer_1_open.png");
    }
}

void FindPictures::StartTouch() {
    // Runs after right and wrong taps alike; after a right one, found still blocks the pictures.
    pickLocked = false;
}

void FindPictures::timerUpdate() {
    sayPraise();
    celebrateBoard(*guide, *this, 1.5f);
}
