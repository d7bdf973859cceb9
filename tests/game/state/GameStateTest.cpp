#include "state/GameState.h"
#include "state/LetterTables.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// The leave overlay's class is not needed to hold one: share an owner under a stand-in address.
std::shared_ptr<CloseClass> standInOverlay() {
    auto owner = std::make_shared<char>();
    return std::shared_ptr<CloseClass>(owner, reinterpret_cast<CloseClass*>(owner.get()));
}

void expectStartValues() {
    EXPECT_FALSE(isIphone);
    EXPECT_EQ(I5Width, 0.0f);
    EXPECT_EQ(WhichGameMiniGame, 0);
    EXPECT_EQ(whichCapitalLetter, 0);
    EXPECT_EQ(whichSmallLetter, 0);
    EXPECT_EQ(AlphabetNo, 1);
    EXPECT_FALSE(OneTimeSoundCall);
    EXPECT_FALSE(FlagForWorld);
    EXPECT_FALSE(IsNightView);
    EXPECT_EQ(WorldRotation, 0.0f);
    EXPECT_FALSE(isMusicOn);
    EXPECT_FALSE(isFountanSoundOn);
    EXPECT_EQ(FountainSound, 0u);
    EXPECT_FALSE(IsPopUpScene);
    EXPECT_FALSE(IsCheckAns);
    EXPECT_FALSE(isParentScene);
    EXPECT_EQ(CheckWrongAnswers, 0);
    EXPECT_EQ(CheckRestUntil, 0.0);
    for (const std::weak_ptr<CloseClass>* overlay :
         {&Close, &Close1, &Close2, &Close3, &Close4, &Close5, &Close6, &Close7, &Close8, &Close9})
        EXPECT_TRUE(overlay->expired());
}

// A process starts from the values the reset writes (both come from one struct), so the reset
// is what is checked: every variable disturbed, then all of them back.
TEST(GameState, ResetRestoresEveryStartValue) {
    auto overlay = standInOverlay();
    isIphone = true;
    I5Width = 44.0f;
    WhichGameMiniGame = 7;
    whichCapitalLetter = 3;
    whichSmallLetter = 4;
    AlphabetNo = 27;
    OneTimeSoundCall = FlagForWorld = IsNightView = isMusicOn = isFountanSoundOn = true;
    IsPopUpScene = IsCheckAns = isParentScene = true;
    WorldRotation = 123.5f;
    FountainSound = 9;
    CheckWrongAnswers = 2;
    CheckRestUntil = 31.5;
    Close = Close1 = Close2 = Close3 = Close4 = Close5 = Close6 = Close7 = Close8 = Close9 =
        overlay;

    resetGameState();
    expectStartValues();
    EXPECT_EQ(overlay.use_count(), 1) << "the globals must not keep an overlay alive";
}

TEST(GameState, OverlayReferenceEmptiesWhenTheSceneDropsIt) {
    auto overlay = standInOverlay();
    Close5 = overlay;
    EXPECT_EQ(Close5.lock(), overlay);
    overlay.reset();
    EXPECT_EQ(Close5.lock(), nullptr);
}

template <typename T, std::size_t N> constexpr std::size_t countOf(const T (&)[N]) {
    return N;
}

TEST(LetterTables, EveryTableHasThirtyEntriesWithUnusedEndsZero) {
    const float* clipTables[] = {SoundDur, SoundDur3, SoundDur1, soundAlpha, SoundDurAlpha};
    const int* wordTables[] = {arr, arr1, arrSound, Sound};
    static_assert(sizeof(SoundDur) / sizeof(SoundDur[0]) == 30 &&
                  sizeof(SoundDur3) / sizeof(SoundDur3[0]) == 30 &&
                  sizeof(SoundDur1) / sizeof(SoundDur1[0]) == 30 &&
                  sizeof(soundAlpha) / sizeof(soundAlpha[0]) == 30 &&
                  sizeof(SoundDurAlpha) / sizeof(SoundDurAlpha[0]) == 30 &&
                  sizeof(arr) / sizeof(arr[0]) == 30 && sizeof(arr1) / sizeof(arr1[0]) == 30 &&
                  sizeof(arrSound) / sizeof(arrSound[0]) == 30 &&
                  sizeof(Sound) / sizeof(Sound[0]) == 30 &&
                  sizeof(sounddur) / sizeof(sounddur[0]) == 5);
    for (const float* table : clipTables) {
        for (int unused : {0, 27, 28, 29})
            EXPECT_EQ(table[unused], 0.0f) << unused;
        for (int letter = 1; letter <= 26; ++letter) {
            EXPECT_GE(table[letter], 0.6f) << letter;
            EXPECT_LE(table[letter], 1.0f) << letter;
        }
    }
    for (const int* table : wordTables) {
        for (int unused : {0, 27, 28, 29})
            EXPECT_EQ(table[unused], 0) << unused;
        for (int letter = 1; letter <= 26; ++letter) {
            EXPECT_GE(table[letter], 1) << letter;
            EXPECT_LE(table[letter], 5) << letter;
        }
    }
}

// Each game's name for a table is the one shared table: the clip lengths all time the same
// letter clips, and touch the letter and balloon pop show the same end-panel pictures.
TEST(LetterTables, EachGamesNameForATableIsTheSharedOne) {
    for (const float* clipLengths : {SoundDur, SoundDur3, SoundDur1, soundAlpha, SoundDurAlpha})
        EXPECT_EQ(clipLengths, kLetterClipSeconds);
    for (const int* endPanelWords : {arr, arr1})
        EXPECT_EQ(endPanelWords, kEndPanelWordClip);
}

// The car ride has two intros; 0 means none, and 3 and 4 are never chosen.
TEST(LetterTables, TheCarRideTimesTwoIntros) {
    for (int intro : {0, 3, 4})
        EXPECT_EQ(sounddur[intro], 0.0f) << intro;
    for (int intro : {1, 2})
        EXPECT_GT(sounddur[intro], 1.0f) << intro;
}

} // namespace
