// Table of differences first, then the build steps, the touch handler and the timer
// callbacks. The tracing pickers keep the grid live while an opening is pending (its timer
// key keeps the first letter); the alphabet picker locks each tapped letter by its opacity.
#include "screens/LetterPicker.h"

#include "kit/GameTable.h"
#include "kit/Routes.h"
#include "kit/SceneHelpers.h"
#include "kit/ScreenPlumbing.h"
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

namespace {

// A picker's name and the shared variable its letter goes to are its game's (the table of
// games); these are how the three pickers look and time their taps.
struct PickerDifferences {
    /// The game the picker stands in front of.
    Game game;
    const char* letterPicture; // "%d" = letter number
    const char* music;
    /// Tracing pickers: the letter is said at once as a plain effect and the game opens 1 s
    /// after the first tap. Otherwise a 5 s clip step says it and the game opens once the
    /// letter's clip is over, the letter locked meanwhile.
    bool tracing;
    float pressSeconds; // each way of a letter's press
    float gameFadeSeconds;
    bool navigationStopsEffects;
    /// The back button clears OneTimeSoundCall, presses and clicks.
    bool backResetsIntroduction;
    float backgroundWidening;
};

// In PickerKind order.
const PickerDifferences kPickers[] = {
    {
        /*game=*/Game::AbcWriteCapital,
        /*letterPicture=*/"btn_alphabet_pictures_select_%d.png",
        /*music=*/"1_ABC_write.mp3",
        /*tracing=*/true,
        /*pressSeconds=*/0.5f,
        /*gameFadeSeconds=*/0,
        /*navigationStopsEffects=*/false,
        /*backResetsIntroduction=*/true,
        /*backgroundWidening=*/1.2f,
    },
    {
        /*game=*/Game::AbcWriteSmall,
        /*letterPicture=*/"btn_letter_small_%d.png",
        /*music=*/"2_abc_write.mp3",
        /*tracing=*/true,
        /*pressSeconds=*/0.5f,
        /*gameFadeSeconds=*/0,
        /*navigationStopsEffects=*/true,
        /*backResetsIntroduction=*/true,
        /*backgroundWidening=*/1.2f,
    },
    {
        /*game=*/Game::AlphabetPictures,
        /*letterPicture=*/"btn_alphabet_pictures_select_%d.png",
        /*music=*/"4_alphabet.mp3",
        /*tracing=*/false,
        /*pressSeconds=*/0.2f,
        /*gameFadeSeconds=*/0.5f,
        /*navigationStopsEffects=*/false,
        /*backResetsIntroduction=*/false,
        /*backgroundWidening=*/1.0f,
    },
};

const PickerDifferences& differences(PickerKind kind) {
    return kPickers[static_cast<int>(kind)];
}

// The shared variable the picker's letter goes to.
int& letterOf(const PickerDifferences& d) {
    return *gameRow(d.game).letter;
}

const char* const kIntroClips[] = {"Please select a letter.mp3", "Choose a letter.mp3",
                                   "Lets Play  Learn.mp3"};
const float kColumns[] = {133.92f, 259.947f, 385.973f, 512, 638.027f, 764.053f, 890.08f};
const float kRows[] = {597.291f, 475.097f, 352.903f, 230.709f};
const int kPerRow = 7;
const float kPressScale = 1.05f;
const float kBackPressSeconds = 0.2f;
const float kOpenTracingSeconds = 1.0f;
const float kLetterClipDelay = 0.1f;
const float kLetterClipStepSeconds = 5.0f;
const float kAfterLetterClipSeconds = 0.2f;
const float kToWorldFadeSeconds = 0.5f;
const std::uint8_t kUsed = 250;
const char* const kNavigationKey = "navigation";
const char* const kTracedStar = "progress_star.png";
const char* const kBackground = "bg_aplphabet_pictures_letter_select.png";
const char* const kTitle = "select_letter_title.png";
// The star sits on the tile's top right corner, a little inside it.
const float kStarInset = 16;

// The pickers' press swells a little instead of dipping.
engine::ActionPtr press(float seconds, float restScale) {
    return buttonPress(restScale, kPressScale, seconds);
}

} // namespace

std::string LetterPicker::className() const {
    return gameRow(differences(kind_).game).pickerClassName;
}

void LetterPicker::init() {
    const PickerDifferences& d = differences(kind_);
    engine::Audio::shared().stopMusic();
    engine::Audio::shared().playMusic(d.music, true);
    playClip(kIntroClips[engine::randomInt(1, 3) - 1]);

    winSize = engine::Director::shared().designSize();
    scaleFactor = scaleFactorOf(winSize);
    const float sx = scaleFactor.x, sy = scaleFactor.y;
    wireTouches(*this, &LetterPicker::touchBegan);

    auto background =
        createSprite(*this, kBackground, {winSize.width / 2, winSize.height / 2}, -1, 0);
    background->setScale(sx);
    auto title = createSprite(*this, kTitle, {512 * sx, 784.54f * sy}, -1, 0);
    title->setScaleX(sx);
    for (int n = 1; n <= 26; ++n) {
        const int slot = n - 1, row = slot / kPerRow;
        // The last row of five sits under the second to sixth columns.
        const int column = row < 3 ? slot % kPerRow : slot % kPerRow + 1;
        letterButtons[n] = createSprite(*this, engine::format(d.letterPicture, n),
                                        {kColumns[column] * sx, kRows[row] * sy}, n, 0);
        if (d.tracing && Progress::shared().timesTraced(d.game, n) > 0) {
            const engine::Size tile = letterButtons[n]->contentSize();
            createSprite(*letterButtons[n], kTracedStar,
                         {tile.width - kStarInset, tile.height - kStarInset}, -1, 1);
        }
    }
    pickerBackButton =
        createSprite(*this, "btn_back.png", {77.87f * sx - 2 * I5Width, 64.395f * sy}, -1, 0);
    pickerBackButton->setScale(sx);

    if (isIphone) {
        setScaleX(kWideScreenSqueeze);
        background->setScaleX(d.backgroundWidening * sx);
    }
}

bool LetterPicker::touchBegan(const engine::Touch& touch) {
    const engine::Vec2 p = convertToNodeSpace(touch.location);
    if (pickerBackButton->boundingBox().contains(p) && pickerBackButton->opacity() == 255)
        tapBack();
    for (int n = 1; n <= 26; ++n) {
        engine::Sprite& letter = *letterButtons[n];
        // A letter still pressing from its last tap takes no new one.
        if (letter.boundingBox().contains(p) && letter.numberOfRunningActions() == 0 &&
            letter.opacity() == 255)
            tapLetter(n);
    }
    return true;
}

void LetterPicker::tapBack() {
    engine::Audio::shared().stopAllEffects();
    // Opacity 250 marks the button used: a second tap during the fade does nothing.
    if (differences(kind_).backResetsIntroduction) {
        OneTimeSoundCall = false;
        pickerBackButton->setOpacity(kUsed);
        pickerBackButton->runAction(press(kBackPressSeconds, scaleFactor.x));
        playClip(kButtonClip);
    } else {
        pickerBackButton->setOpacity(kUsed);
    }
    engine::Director::shared().replaceSceneWith(&worldMapScene, kToWorldFadeSeconds);
}

std::vector<std::string> LetterPicker::scenery() {
    return {kBackground, kTitle};
}

void LetterPicker::tapLetter(int n) {
    const PickerDifferences& d = differences(kind_);
    engine::Sprite& letter = *letterButtons[n];
    if (d.tracing) {
        letter.runAction(press(d.pressSeconds, 1));
        playClipAlone(kButtonClip);
        letterOf(d) = n;
        // The picture cache is cleared for the game now rather than as it opens, so that its
        // pictures are decoded during the wait instead of holding up the frame that builds it.
        if (const auto pictures = gameRow(d.game).letterPictures;
            pictures && !isScheduled(kNavigationKey)) {
            engine::PictureCache::shared().clear();
            engine::PictureCache::shared().preload(pictures());
        }
        SCHEDULE_ONCE(SpeakSoundAlphabet, 0);
        // Only the first tap of the second counts: a pending key is not scheduled again.
        scheduleOnce(
            kNavigationKey, [this, n](float) { Navigation(n); }, kOpenTracingSeconds);
        return;
    }
    playClip(kButtonClip);
    letterOf(d) = n;
    engine::PictureCache::shared().preload(gameRow(d.game).scenery);
    letter.setOpacity(kUsed);
    letter.runAction(press(d.pressSeconds, 1));
    sayInTurn(*this, kLetterClipDelay, {{letterClip(n), kLetterClipStepSeconds}});
    SCHEDULE_ONCE(OpenScene, kLetterClipSeconds[n] + kAfterLetterClipSeconds);
}

void LetterPicker::SpeakSoundAlphabet() {
    playClip(letterClip(letterOf(differences(kind_))));
}

// A back tap made while an opening was pending wins: the picker is leaving for the world map.
void LetterPicker::Navigation(int n) {
    if (engine::Director::shared().isLeaving(*this))
        return;
    const PickerDifferences& d = differences(kind_);
    if (!gameRow(d.game).letterPictures)
        engine::PictureCache::shared().clear();
    if (d.navigationStopsEffects)
        engine::Audio::shared().stopAllEffects();
    letterOf(d) = n;
    openGame();
}

void LetterPicker::OpenScene() {
    openGame();
}

void LetterPicker::openGame() {
    const PickerDifferences& d = differences(kind_);
    engine::Director::shared().replaceSceneWith([&d] { return createGameScene(d.game); },
                                                d.gameFadeSeconds);
}
