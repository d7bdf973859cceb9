/*
 * Checks the numbered clip lists from two sides: each name they give must be in the asset
 * manifest, and no two numbers may give the same clip. The first test gathers the fixed names and
 * the numbered ones into one list and looks them up; the second collects the numbered ones in a
 * set, then checks how a spoken line is put together and which dances are silent.
 */
#include "kit/VoiceClips.h"
#include "kit/GuideCharacter.h"

#include "engine/AssetManifest.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Loads the manifest afresh on each call. A directory that fails to load also gives false, so the
// caller's expectation fails instead of passing unnoticed.
bool manifestHas(const std::string& name) {
    engine::AssetManifest manifest;
    return manifest.loadDirectory(ILVORA_ASSET_MANIFEST_DIR) && manifest.contains(name);
}

// Clips are found by exact file name, blanks and case included: every name the lists can
// produce must be one the asset list knows.
TEST(VoiceClips, EveryNameTheListsProduceIsAKnownAsset) {
    engine::AssetManifest manifest;
    ASSERT_TRUE(manifest.loadDirectory(ILVORA_ASSET_MANIFEST_DIR));
    std::vector<std::string> names = {kLinkClip,
                                      kButtonClip,
                                      kParticleClip,
                                      kRightTapClip,
                                      kWrongTapClip,
                                      kTaskCompleteClip,
                                      kFullScreenParticles,
                                      kGameComplete2Particles,
                                      kGameComplete4Particles,
                                      kCoinBlastParticles,
                                      kBalloonBlastParticles,
                                      kToolCompleteParticles,
                                      kGuideSkeleton,
                                      kGuideAtlas,
                                      kGuideWithLegsSkeleton,
                                      kGuideWithLegsAtlas};
    for (int n = 1; n <= kPraiseClipCount; ++n)
        names.push_back(praiseClip(n));
    for (int n = 1; n <= kCompletionClipCount; ++n)
        names.push_back(completionClip(n).file);
    for (int n = 1; n <= kNegativeClipCount; ++n)
        names.push_back(negativeClip(n));
    // Only 6 and 7 have a clip to look up; 1 to 5 give an empty name, which the next test checks.
    for (int n = 6; n <= 7; ++n)
        names.push_back(celebrationClip(n));
    // Each letter adds its own clip and five words, so 26 letters add 156 names.
    for (int letter = 1; letter <= 26; ++letter) {
        names.push_back(letterClip(letter));
        for (int word = 1; word <= 5; ++word)
            names.push_back(wordClip(letter, word));
    }
    for (const std::string& name : names)
        EXPECT_TRUE(manifest.contains(name)) << name;
}

// Each number picks a clip of its own, so a praise or a grumble drawn at random never repeats
// another under a second number; "C is for …" is the letter's clip, "is for" and the word's.
TEST(VoiceClips, EveryNumberPicksAClipOfItsOwn) {
    // One set serves all the lists, so a clip shared between two of them, such as a praise and a
    // word, fails as well; insert reports false in second for a name already there.
    std::set<std::string> picked;
    for (int n = 1; n <= kPraiseClipCount; ++n)
        EXPECT_TRUE(picked.insert(praiseClip(n)).second) << "praise " << n;
    for (int n = 1; n <= kCompletionClipCount; ++n) {
        EXPECT_TRUE(picked.insert(completionClip(n).file).second) << "completion " << n;
        EXPECT_GT(completionClip(n).seconds, 0.5f) << "completion " << n;
    }
    for (int n = 1; n <= kNegativeClipCount; ++n)
        EXPECT_TRUE(picked.insert(negativeClip(n)).second) << "grumble " << n;
    for (int letter = 1; letter <= 26; ++letter) {
        EXPECT_TRUE(picked.insert(letterClip(letter)).second) << "letter " << letter;
        for (int word = 1; word <= 5; ++word)
            EXPECT_TRUE(picked.insert(wordClip(letter, word)).second) << letter << ", " << word;
    }
    const std::vector<TimedClip> line = letterIsForWord(3, 0.62f, 4);
    // Must stop the test on a wrong size, since the lines below index up to line[2].
    ASSERT_EQ(line.size(), 3u);
    EXPECT_EQ(line[0].file, letterClip(3));
    // The letter's clip keeps the length passed in, here 0.62 s.
    EXPECT_FLOAT_EQ(line[0].seconds, 0.62f);
    EXPECT_EQ(line[2].file, wordClip(3, 4));
    EXPECT_TRUE(manifestHas(line[1].file)) << line[1].file;
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(celebrationClip(n), "") << "dance " << n << " is silent";
}

} // namespace
