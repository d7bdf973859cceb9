// Build steps first (scenery back to front, then the letter and the controls, then the
// wide-screen squeeze), then the touch handlers, then the timer callbacks.
//
// Locks: a piece still at opacity 2 is not written yet; a button at opacity 255 is live (the
// per-frame update keeps it there and dims it to 150 where it may not be used; a press sets
// 250 and stops the update, so a second press is refused).
#include "games/tracing/AbcWrite.h"

#include "kit/CloseClass.h"
#include "kit/GuideCharacter.h"
#include "kit/HitDetectHelper.h"
#include "kit/Routes.h"
#include "kit/SceneHelpers.h"
#include "kit/ScreenPlumbing.h"
#include "kit/SetCharacterAnimation.h"
#include "kit/VoiceClips.h"
#include "state/GameState.h"
#include "state/Progress.h"

#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

using engine::Vec2;

constexpr Vec2 kCentre = LetterStrokes::kLetterCentre;
constexpr float kSqueeze = LetterStrokes::kWideSqueeze;
// The squeeze every other game gives its whole layer: the leave overlay gets it too, so its
// knob and target sit inside the screen where they sit in every game.

// A piece not yet written: practically invisible, yet its painted band still answers the
// pixel test.
constexpr std::uint8_t kUnwritten = 2;
constexpr std::uint8_t kLive = 255;
constexpr std::uint8_t kDimmed = 150;
// Just under kLive, so a pressed button looks almost the same, yet fails the exact comparison with
// 255 in touchBegan.
constexpr std::uint8_t kPressed = 250;

constexpr int kSceneryZ = 10;
// Equal to kSceneryZ, so the letter covers the scenery by being added after it. Swapping
// buildScenery and buildPlay would change what hides what.
constexpr int kLetterZ = 10;
constexpr int kStrokeZ = 11;
constexpr int kOverlayPictureZ = 12;
constexpr int kButtonZ = 51;
constexpr int kHintZ = 100;

constexpr Vec2 kOffScreen{500000, 500000};
constexpr Vec2 kGuidePosition{140, 165};
constexpr Vec2 kShiftedGuidePosition{120, 165};
constexpr Vec2 kNextPosition{931, 73};
constexpr Vec2 kBackPosition{92, 73};

// Time for the whole path, however long it is. With a fade out and a fade in of 0.1 s each, one
// round of the hint takes 2.2 s.
constexpr float kHintSeconds = 2.0f;
constexpr float kHintFadeSeconds = 0.1f;

const char* const kHintPicture = "abc_write_hand.png";
const char* const kTouchPicture = "touchImgae.png";
const char* const kOpeningClip = "Lets learn to write alphabets.mp3";
const char* const kDrawClip = "draw.mp3";
const char* const kFirstPose = "hand_right_3";

// 720 degrees in 12 s is 60 degrees a second, or one full turn every 6 s.
constexpr float kWheelTurnSeconds = 12.0f;
constexpr float kWheelTurnDegrees = -720.0f;

// CloudMovescall draws 1 to 5 and subtracts 1 to index this table, so its range has to change
// along with the number of entries.
constexpr Vec2 kCloudStarts[] = {
    {-80, 745.259f}, {-100, 718.341f}, {-120, 691.42f}, {-120, 671.42f}, {-120, 731.42f}};

engine::ActionPtr turnForever() {
    return engine::RepeatForever::create(
        engine::RotateBy::create(kWheelTurnSeconds, kWheelTurnDegrees));
}

} // namespace

// kind.letter is dereferenced here, so it must already point at the letter to show. pressButton
// later writes the neighbouring letter through the same pointer, and RedirectLevel reads it back.
AbcWrite::AbcWrite(const TracingKind& kind)
    : kind_(kind), set_(LetterStrokes::of(kind.letterCase)), n_(*kind.letter) {}

void AbcWrite::init() {
    // Worker threads decode the screen's pictures while it is built, which takes each one
    // as it is ready.
    engine::PictureCache::shared().preload(picturesLargestFirst());
    buildScenery();
    buildPlay();
    // Has to follow both build steps: it walks the children that exist by then and overrides
    // scales the builders have set.
    if (isIphone)
        applyWideScreen();
    // The seats were created at the origin. This hangs them on their hooks before the first
    // update, and after the squeeze so that it works from the final scales.
    placeSeats();
    scheduleUpdate();
}

// The backgrounds and the letter's pieces first: they are most of the decoding.
std::vector<std::string> AbcWrite::picturesFor(const TracingKind& kind) {
    // These names repeat, by hand, the ones used in buildScenery, buildWheel, buildPlay and
    // CloudMovescall, so a picture added or renamed there needs the same change here. Strokes and
    // pieces count from 1, as in the build loops.
    const LetterStrokes& set = LetterStrokes::of(kind.letterCase);
    const int n = *kind.letter;
    std::vector<std::string> names = {"bg_abc_write_3.png", "bg_abc_write_2.png",
                                      "bg_abc_write_1.png", set.letterPicture(n),
                                      set.overlayPicture(n)};
    for (int s = 1; s <= set.strokeCount[n]; ++s)
        names.push_back(set.strokePicture(n, s));
    for (int k = 1; k <= set.pieceCount[n]; ++k)
        names.push_back(set.piecePicture(n, k));
    // Numbered picture files, from 1 up to the count. Of the seven trees, buildScenery uses 7 down
    // to 3 in its loop and 2 and 1 at the far edges.
    const struct {
        const char* format;
        int count;
    } families[] = {{"abcbg_tree_obj_%d.png", 7}, {"abcbg_merry_go_obj_%d.png", kWheelSeats}};
    for (const auto& family : families)
        for (int k = 1; k <= family.count; ++k)
            names.push_back(engine::format(family.format, k));
    for (const char* name :
         {"abcbg_merry_go_back.png", "abcbg_merry_go_wheel_back.png",
          "abcbg_merry_go_wheel_front.png", "abcbg_merry_go_front.png", "abcbg_flag_1.png",
          "abcbg_flag_2.png", "abcbg_obj_1.png", "abcbg_cloud_1.png", kHintPicture, kTouchPicture,
          "btn_next.png", "btn_back.png", "ilvora.png" /* the guide's page */})
        names.push_back(name);
    for (const std::string& name : CloseClass::pictures())
        names.push_back(name);
    return names;
}

// --- Scenery, back to front ----------------------------------------------------------------

engine::ActionPtr AbcWrite::sway(float degrees) const {
    // The two halves turn by opposite amounts, so the node returns to its starting angle each
    // round and does not drift. Their lengths are drawn separately, once per call: 6 s out and 8 s
    // back gives a 14 s round that this node then keeps, out of step with its neighbours.
    const int there = engine::randomInt(6, 8);
    const int back = engine::randomInt(6, 8);
    return engine::RepeatForever::create(
        engine::Sequence::create({engine::RotateBy::create(static_cast<float>(there), -degrees),
                                  engine::RotateBy::create(static_cast<float>(back), degrees)}));
}

// Nearly everything here shares kSceneryZ, so the order of the calls is the order of the layers,
// from back to front. The far background and the clouds use z 0 and stay behind all of it.
void AbcWrite::buildScenery() {
    createSprite(*this, "bg_abc_write_3.png", kCentre, -1, 0);
    // Called once directly because the timer first fires after 5 s; the sky may then have a cloud
    // from the start.
    CloudMovescall();
    schedule(
        "CloudMovescall", [this](float) { CloudMovescall(); }, 5.0f);

    struct TreeSpot {
        int number;
        Vec2 position;
    };
    for (const TreeSpot& spot :
         {TreeSpot{7, {849.759f, 387.788f}}, TreeSpot{6, {414.762f, 384.136f}},
          TreeSpot{5, {457.413f, 384.136f}}, TreeSpot{4, {290.057f, 384.136f}},
          TreeSpot{3, {673.545f, 393.695f}}}) {
        auto tree = createSprite(*this, engine::format("abcbg_tree_obj_%d.png", spot.number),
                                 spot.position, -1, kSceneryZ);
        // Puts the pivot at the bottom centre, so the tree sways about its foot, and the table's
        // position is where that foot stands.
        tree->setAnchorPoint({0.5f, 0});
        tree->runAction(sway(5));
        trees.push_back(tree);
    }

    buildWheel();

    frontBackground = createSprite(*this, "bg_abc_write_2.png", kCentre, -1, kSceneryZ);

    auto flag = createSprite(*this, "abcbg_flag_1.png", {157.959f, 652.266f}, -1, kSceneryZ);
    flag->runAction(engine::RepeatForever::create(engine::FrameAnimation::create(
        {"abcbg_flag_1.png", "abcbg_flag_2.png"}, engine::randomReal(0.3f, 0.5f))));

    auto farRight =
        createSprite(*this, "abcbg_tree_obj_2.png", {1057.44f, 296.406f}, -1, kSceneryZ);
    farRight->setAnchorPoint({0.5f, 0});
    farRight->runAction(sway(3));
    auto farLeft = createSprite(*this, "abcbg_tree_obj_1.png", {-15.906f, 292.13f}, -1, kSceneryZ);
    farLeft->setAnchorPoint({0.5f, 0});
    farLeft->runAction(sway(3));
    auto bush = createSprite(*this, "abcbg_tree_obj_3.png", {-15.906f, 292.13f}, -1, kSceneryZ);
    bush->runAction(sway(5));

    createSprite(*this, "bg_abc_write_1.png", kCentre, -1, kSceneryZ);
    sideObject = createSprite(*this, "abcbg_obj_1.png", {1032, 355}, -1, kSceneryZ);
}

// The seats must travel with the turning wheel but not tilt with it. Invisible hooks are therefore
// children of the wheel and turn with it, while the visible seats belong to wheelLayer and are
// moved to the hooks by placeSeats. Build order gives the depth: stand back, wheel back, seats,
// wheel front, stand front.
void AbcWrite::buildWheel() {
    wheelLayer = engine::Layer::create();
    addChild(wheelLayer, kSceneryZ);

    createSprite(*wheelLayer, "abcbg_merry_go_back.png", kWheelStand, -1, kSceneryZ);
    wheel = createSprite(*wheelLayer, "abcbg_merry_go_wheel_back.png", kWheelCentre, -1, kSceneryZ);
    wheel->runAction(turnForever());
    const float height = wheel->contentSize().height;
    for (int i = 1; i <= kWheelSeats; ++i) {
        const std::string picture = engine::format("abcbg_merry_go_obj_%d.png", i);
        const WheelHook& at = kWheelHooks[i - 1];
        // The table measures hooks down from the picture's top edge, while node positions count up
        // from the bottom: in a wheel 400 high, a hook 100 from the top gets y = 300. The table
        // starts at 0, the seats at 1.
        wheelHooks[i] = createSprite(*wheel, picture, {at.x, height - at.fromTop}, -1, kSceneryZ);
        wheelHooks[i]->setAnchorPoint({0.5f, 1});
        wheelHooks[i]->setVisible(false);
    }
    for (int i = 1; i <= kWheelSeats; ++i) {
        wheelSeats[i] = createSprite(*wheelLayer, engine::format("abcbg_merry_go_obj_%d.png", i),
                                     {}, -1, kSceneryZ);
        // Anchored at the top centre, so the seat swings from the point where it hangs.
        wheelSeats[i]->setAnchorPoint({0.5f, 1});
        wheelSeats[i]->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::RotateBy::create(0.9f, -10), engine::RotateBy::create(0.9f, 10)})));
    }
    auto front =
        createSprite(*wheelLayer, "abcbg_merry_go_wheel_front.png", kWheelCentre, -1, kSceneryZ);
    // A second action with the same speed as the back half's, so both halves of the wheel turn
    // together.
    front->runAction(turnForever());
    createSprite(*wheelLayer, "abcbg_merry_go_front.png", kWheelStand, -1, kSceneryZ);
}

// Goes through world space because hook and seat have different parents: the wheel's current
// rotation is contained in the world position, and wheelLayer turns that into its own coordinates.
// It must run each frame while the wheel turns, which update takes care of.
void AbcWrite::placeSeats() {
    for (int i = 1; i <= kWheelSeats; ++i) {
        const Vec2 hung = wheelHooks[i]->parent()->convertToWorldSpace(wheelHooks[i]->position());
        wheelSeats[i]->setPosition(wheelLayer->convertToNodeSpace(hung));
    }
}

void AbcWrite::CloudMovescall() {
    // One draw in three makes no cloud. With a call every 5 s, that is a new cloud about every 7.5
    // s on average, at uneven intervals.
    if (engine::randomInt(1, 3) == 2)
        return;
    const Vec2 start = kCloudStarts[engine::randomInt(1, 5) - 1];
    auto cloud = createSprite(*this, "abcbg_cloud_1.png", start, kCloudTag, 0);
    // 5000 units in 60 to 90 s is a speed of about 83 down to 56 units a second, so clouds
    // overtake one another.
    cloud->runAction(
        engine::MoveBy::create(static_cast<float>(engine::randomInt(60, 90)), {5000, 0}));
}

// --- The letter and the controls -----------------------------------------------------------

void AbcWrite::buildPlay() {
    GuideSetup setup;
    setup.position = n_ == kind_.guideShiftedFor ? kShiftedGuidePosition : kGuidePosition;
    setup.firstAnimation = kFirstPose;
    setup.firstAnimationLoops = kind_.firstPoseLoops;
    guide = createGuideCharacter(*this, setup);

    // With the introduction, the letter's name waits until 2.0 s to leave room for the opening
    // clip at 0.3 s; otherwise it follows almost at once.
    if (introduceOnce()) {
        SCHEDULE_ONCE(OneTimeSoundPlay, 0.3f);
        SCHEDULE_ONCE(WhichAlphabetSound, 2.0f);
        talk(guide, kind_.openingTalkSeconds);
    } else {
        SCHEDULE_ONCE(WhichAlphabetSound, 0.1f);
        talk(guide, 0.3f);
    }

    hintHand = createSprite(*this, kHintPicture, kOffScreen, -1, kHintZ);
    hintHand->setAnchorPoint({1, 1});
    hintHand->setScale(0.5f);
    // z -1 puts the marker behind the far background at z 0.
    touchMarker = createSprite(*this, kTouchPicture, kOffScreen, -1, -1);

    letterPicture = createSprite(*this, set_.letterPicture(n_), kCentre, -1, kLetterZ);
    // One slot more than there are strokes: index 0 stays null so that strokes count from 1 as in
    // the tables. The pieces below do the same.
    strokePictures.assign(set_.strokeCount[n_] + 1, nullptr);
    for (int s = 1; s <= set_.strokeCount[n_]; ++s) {
        strokePictures[s] = createSprite(*this, set_.strokePicture(n_, s), kCentre, -1, kStrokeZ);
        // Stroke 1 alone is shown at first; writePiece reveals each further one when the stroke
        // before it is finished.
        strokePictures[s]->setVisible(s == 1);
    }
    pieces.assign(set_.pieceCount[n_] + 1, nullptr);
    for (int k = 1; k <= set_.pieceCount[n_]; ++k) {
        pieces[k] = createSprite(*this, set_.piecePicture(n_, k), kCentre, -1, kStrokeZ);
        pieces[k]->setOpacity(kUnwritten);
    }
    overlayPicture = createSprite(*this, set_.overlayPicture(n_), kCentre, -1, kOverlayPictureZ);

    nextButton = createSprite(*this, "btn_next.png", kNextPosition, -1, kButtonZ);
    backButton = createSprite(*this, "btn_back.png", kBackPosition, -1, kButtonZ);
    // Hidden buttons fail the visibility test in touchBegan, so neither can be used until
    // checkCompletion shows them.
    nextButton->setVisible(false);
    backButton->setVisible(false);

    hintAnimation(set_.path(n_, 1));

    CloseClass::install(*this, kind_.game, kOverlayTag);

    // A touch the system takes away ends the stroke as a lift does, so the next stroke and the
    // completion voice do not wait for some later touch.
    wireTouches(*this, &AbcWrite::touchBegan, &AbcWrite::touchMoved, &AbcWrite::touchEnded,
                &AbcWrite::touchEnded);
}

// The tracing scenes squeeze their pictures one by one rather than the whole layer, so the
// wheel keeps its round shape while the letter and the backgrounds narrow; the leave overlay
// is squeezed as in the other games.
void AbcWrite::applyWideScreen() {
    // The general squeeze comes first and the exceptions after it; the other way round, this loop
    // would overwrite them. It reaches direct children, so the parts inside wheelLayer keep their
    // own scales.
    for (const engine::NodePtr& child : children())
        child->setScaleX(child->tag() == kOverlayTag ? kWideScreenSqueeze : kSqueeze);
    frontBackground->setScaleX(1.0f);
    sideObject->setScaleX(1.0f);
    hintHand->setScale(0.5f);
    guide->setScaleX(0.4f);
    guide->setScaleY(0.5f);
    wheelLayer->setScale(1.0f);
}

void AbcWrite::hintAnimation(const LetterStrokes::Path& path) {
    hintHand->stopAllActions();
    // Without a path no hint is seen: at the start the hand is still parked off screen, and after
    // a stroke writePiece has already hidden it.
    if (path.empty())
        return;
    // The pictures are squeezed one by one, not through the layer, so the path's points have to be
    // narrowed separately to stay on the letter.
    const LetterStrokes::Path shown = isIphone ? LetterStrokes::squeezed(path) : path;
    hintHand->setVisible(true);
    // The previous round may have been stopped in the middle of a fade, so full opacity is
    // restored here.
    hintHand->setOpacity(255);
    hintHand->setPosition(shown.front());
    hintHand->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::CardinalSplineTo::create(kHintSeconds, shown, 1.0f),
         engine::FadeOut::create(kHintFadeSeconds), engine::Place::create(shown.front()),
         engine::FadeIn::create(kHintFadeSeconds)})));
}

// --- Touches -------------------------------------------------------------------------------

bool AbcWrite::touchBegan(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    touchMarker->setPosition(touchPoint);
    auto live = [this](const engine::Sprite& button) {
        return button.isVisible() && button.opacity() == kLive &&
               button.boundingBox().contains(touchPoint);
    };
    // Buttons are tested before the letter, so a tap on a live button cannot also write a piece
    // beneath it.
    if (live(*nextButton)) {
        pressButton(*nextButton, +1);
        return true;
    }
    if (live(*backButton)) {
        pressButton(*backButton, -1);
        return true;
    }
    writePiece(touch);
    checkCompletion(false);
    return true;
}

void AbcWrite::touchMoved(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    touchMarker->setPosition(touchPoint);
    writePiece(touch);
    checkCompletion(true);
}

void AbcWrite::touchEnded(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    // Lifting the finger is what allows the next stroke: writePiece clears this flag at the end of
    // a stroke and refuses pieces until it is set again.
    strokeReady = true;
    if (!completionVoicePending)
        return;
    // Cleared at once so that later lifts do not start the voice a second time.
    completionVoicePending = false;
    guide->stopAllActions();
    guide->runAction(
        engine::Sequence::create({SetCharacterAnimation::create(guide, kTalkAnimation, true)}));
    SCHEDULE_ONCE(PlayAnimation, 1.5f);
    runCompletionVoice(*this, 0.3f);
}

// Pieces are written strictly in order, at most one per touch event, because only the piece at
// startIndex is tested. Once the last is written, startIndex is pieceCount + 1, and the first
// check keeps it from being used as an index.
void AbcWrite::writePiece(const engine::Touch& touch) {
    if (startIndex > set_.pieceCount[n_] || !strokeReady)
        return;
    engine::Sprite& p = *pieces[startIndex];
    if (p.opacity() != kUnwritten || !HitDetectHelper::hitTest(p, touch, 0, 0))
        return;

    // Must come before currentStroke advances, since the clip is chosen by the stroke being
    // written.
    startTracingSound();
    hintHand->setVisible(false);
    hintHand->stopAllActions();
    p.setOpacity(255);
    ++startIndex;

    // strokeEnd holds the number of the last piece of each stroke, in columns from 0. If stroke 1
    // ends at piece 4, writing piece 4 makes startIndex 5, which is greater than 4, and the stroke
    // is over. The column check comes first so that the row is not read past its end.
    const int strokeColumn = currentStroke - 1;
    if (strokeColumn >= LetterStrokes::kStrokeColumns ||
        startIndex <= set_.strokeEnd[n_][strokeColumn])
        return;
    ++currentStroke;
    // O and U pass their halfway stroke end without a picture of their own: no praise, no
    // hint, and the finger may go on.
    if (currentStroke > set_.strokeCount[n_])
        return;
    SCHEDULE_ONCE(CalpingSound, 0.1f);
    strokeReady = false;
    strokePictures[currentStroke]->setVisible(true);
    hintAnimation(set_.path(n_, currentStroke));
}

// Called for each piece written, but while soundBusy is set the running clip goes on undisturbed.
// proSoundRun stops the clip after its fixed time and clears the flag, so the next piece may start
// a new one.
void AbcWrite::startTracingSound() {
    if (soundBusy)
        return;
    soundBusy = true;
    const bool firstStroke = currentStroke == 1;
    const std::string clip =
        firstStroke ? engine::format("CapitalProSound_%d.mp3", n_) : std::string(kDrawClip);
    strokeSoundId = playClip(clip);
    SCHEDULE_ONCE(proSoundRun, firstStroke ? kFirstStrokeSoundSeconds : kDrawSoundSeconds);
}

// Runs after each touch event that may have written a piece; letterDone lets the rest happen once.
// Progress is recorded immediately, while the spoken praise waits for touchEnded, because the
// finger is still down here.
void AbcWrite::checkCompletion(bool duringMove) {
    if (startIndex <= set_.pieceCount[n_] || letterDone)
        return;
    letterDone = true;
    completionVoicePending = true;
    Progress::shared().letterTraced(kind_.game, n_);

    // Each node gets its own action, all started together with equal times, so the letter,
    // strokes, pieces and overlay jump as one picture. A round lasts 2.2 s.
    auto hop = [](engine::Node& node) {
        node.runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::Delay::create(0.2f), engine::JumpBy::create(1.0f, {0, 0}, 30, 4),
             engine::JumpBy::create(1.0f, {0, 0}, 30, 4)})));
    };
    hop(*letterPicture);
    for (int s = 1; s <= set_.strokeCount[n_]; ++s)
        hop(*strokePictures[s]);
    for (int k = 1; k <= set_.pieceCount[n_]; ++k)
        hop(*pieces[k]);
    hop(*overlayPicture);

    // Z has no next letter. lastLetterDone keeps update from dimming Next and makes RedirectLevel
    // lead to the way back instead of another letter.
    if (n_ >= 26) {
        nextButton->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::ScaleTo::create(0.3f, 1.1f), engine::ScaleTo::create(0.3f, 1.0f)})));
        lastLetterDone = true;
    }
    for (engine::Sprite* button : {backButton.get(), nextButton.get()})
        button->runAction(
            engine::Sequence::create({engine::Delay::create(4.8f), engine::Show::create()}));

    if (!completionSoundScheduled) {
        completionSoundScheduled = true;
        SCHEDULE_ONCE(GameOverSound,
                      duringMove ? kind_.completionClipAfterMove : kind_.completionClipAfterBegin);
    }
    guide->setAnimation(0, kCheerAnimation, true);
    AddParticle(*this, kFullScreenParticles, {512, 768}, false, true, 99999);
    AddParticle(*this, kGameComplete2Particles, kCentre, false, true, 20);
    playClip(kParticleClip);
}

void AbcWrite::pressButton(engine::Sprite& button, int direction) {
    // update would set the opacity back to 255 on the next frame, and the button would accept a
    // second press before the scene changes.
    unscheduleUpdate();
    button.setOpacity(kPressed);
    const float rest = isIphone ? kWideScreenSqueeze : 1.0f;
    const float pressed = isIphone ? 0.75f : 0.9f;
    button.runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.5f, pressed, 1.0f), engine::ScaleTo::create(0.5f, rest, 1.0f)}));
    playClip(kButtonClip);
    completionSoundScheduled = false;
    // The lift that ends this tap also reaches touchEnded, which must not start the completion
    // voice on a screen about to be left.
    completionVoicePending = false;
    // At 26 the letter stays unchanged, which RedirectLevel recognises together with
    // lastLetterDone.
    if (direction > 0 && n_ < 26)
        *kind_.letter = n_ + 1;
    if (direction < 0 && n_ > 1)
        *kind_.letter = n_ - 1;
    // Fires as the button reaches its smallest size, halfway through its one-second press
    // animation.
    SCHEDULE_ONCE(RedirectLevel, 0.5f);
}

void AbcWrite::update(float) {
    placeSeats();
    nextButton->setOpacity(n_ == 26 && !lastLetterDone ? kDimmed : kLive);
    backButton->setOpacity(n_ == 1 ? kDimmed : kLive);
}

// --- Timer callbacks -----------------------------------------------------------------------

void AbcWrite::CalpingSound() {
    praise(guide);
}

void AbcWrite::PlayAnimation() {
    celebrate(*guide);
}

void AbcWrite::proSoundRun() {
    soundBusy = false;
    engine::Audio::shared().stopEffect(strokeSoundId);
}

void AbcWrite::WhichAlphabetSound() {
    playClipAlone(letterClip(n_));
}

void AbcWrite::OneTimeSoundPlay() {
    playClipAlone(kOpeningClip);
}

void AbcWrite::GameOverSound() {
    playClip(kCompletionTune);
}

// The leave control may have won the race during the button's half second.
void AbcWrite::RedirectLevel() {
    if (engine::Director::shared().isLeaving(*this))
        return;
    engine::PictureCache::shared().clear();
    engine::Audio::shared().stopAllEffects();
    // Both conditions are needed. Next on letter 25 stores 26 with lastLetterDone still false, so
    // Z's screen opens; Back on a finished Z stores 25, so Y opens; Next on a finished Z leaves 26
    // and goes back to the picker.
    const bool toPicker = *kind_.letter == 26 && lastLetterDone;
    engine::Director::shared().replaceSceneWith([this, toPicker] {
        return toPicker ? wayBackFrom(kind_.game) : createGameScene(kind_.game);
    });
}
