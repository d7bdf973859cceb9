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

TEST(LetterTables, SpotValuesMatchTheSuppliedClipsAndPictures) {
    struct FloatCase {
        const float* table;
        int index;
        float expected;
    };
    const FloatCase floats[] = {
        {SoundDur, 1, 0.82f},      {SoundDur, 3, 0.62f},       {SoundDur, 26, 0.89f},
        {SoundDur3, 10, 0.96f},    {SoundDur1, 21, 0.94f},     {soundAlpha, 6, 0.79f},
        {SoundDurAlpha, 2, 0.89f}, {SoundDurAlpha, 24, 0.94f}, {sounddur, 1, 2.04f},
        {sounddur, 2, 2.45f},      {sounddur, 0, 0.0f},        {sounddur, 4, 0.0f},
    };
    for (const FloatCase& c : floats)
        EXPECT_FLOAT_EQ(c.table[c.index], c.expected) << c.index;

    struct IntCase {
        const int* table;
        int index;
        int expected;
    };
    const IntCase ints[] = {
        {arr, 1, 4},   {arr, 3, 5},      {arr, 20, 5},     {arr, 26, 1},      {arr1, 11, 2},
        {arr1, 25, 2}, {arrSound, 1, 5}, {arrSound, 2, 1}, {arrSound, 19, 5}, {arrSound, 26, 1},
        {Sound, 1, 5}, {Sound, 3, 1},    {Sound, 15, 3},   {Sound, 26, 1},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(c.table[c.index], c.expected) << c.index;
}

} // namespace
