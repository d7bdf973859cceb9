/*
 * Checks the numbered voice clip lists against the asset list and against fixed expected names and
 * times. The first test gathers each name the constants and pickers give and looks them all up in
 * the manifest. The second pins single entries, so a list whose order changed would fail even
 * though its files all exist.
 */
#include "kit/VoiceClips.h"
#include "kit/GuideCharacter.h"

#include "engine/AssetManifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Clips are found by exact file name, blanks and case included: every name the lists can
// produce must be one the asset list knows.
TEST(VoiceClips, EveryNameTheListsProduceIsAKnownAsset) {
    engine::AssetManifest manifest;
    // Has to stop the test on failure: with no asset list loaded, the lookups below would tell
    // nothing about the names.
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
    // Clip numbers start at 1 and the count itself is the last valid one, here and in the two
    // loops that follow.
    for (int n = 1; n <= kPraiseClipCount; ++n)
        names.push_back(praiseClip(n));
    for (int n = 1; n <= kCompletionClipCount; ++n)
        names.push_back(completionClip(n).file);
    for (int n = 1; n <= kNegativeClipCount; ++n)
        names.push_back(negativeClip(n));
    // Only dances 6 and 7 have a clip to look up; 1 to 5 are silent, as the next test checks.
    for (int n = 6; n <= 7; ++n)
        names.push_back(celebrationClip(n));
    // Each letter adds its own clip and five word clips, 26 * 6 = 156 names in all.
    for (int letter = 1; letter <= 26; ++letter) {
        names.push_back(letterClip(letter));
        for (int word = 1; word <= 5; ++word)
            names.push_back(wordClip(letter, word));
    }
    for (const std::string& name : names)
        EXPECT_TRUE(manifest.contains(name)) << name;
}

TEST(VoiceClips, NumberedPicksFollowTheListsOrder) {
    EXPECT_STREQ(praiseClip(1), "Awesome.mp3");
    EXPECT_STREQ(praiseClip(19), "Lovely.mp3");
    EXPECT_EQ(completionClip(2).file, "Outstanding performance.mp3");
    EXPECT_FLOAT_EQ(completionClip(2).seconds, 1.99f);
    EXPECT_EQ(negativeClip(5), "Negative_sound_5.mp3");
    EXPECT_EQ(letterClip(26), "26_1_Cap.mp3");
    EXPECT_EQ(wordClip(3, 4), "3_4_touchlater.mp3");
    // The caller supplies the letter's length, 0.62 s here, while the 1.25 s and 5 s of the other
    // two parts come from the function itself.
    const std::vector<TimedClip> line = letterIsForWord(3, 0.62f, 4);
    ASSERT_EQ(line.size(), 3u);
    EXPECT_EQ(line[0].file, "3_1_Cap.mp3");
    EXPECT_FLOAT_EQ(line[0].seconds, 0.62f);
    EXPECT_EQ(line[1].file, "Is_For.mp3");
    EXPECT_FLOAT_EQ(line[1].seconds, 1.25f);
    EXPECT_EQ(line[2].file, "3_4_touchlater.mp3");
    EXPECT_FLOAT_EQ(line[2].seconds, 5.0f);
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(celebrationClip(n), "") << "dance " << n << " is silent";
}

} // namespace
