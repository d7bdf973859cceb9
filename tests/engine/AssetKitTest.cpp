// The built asset kit read through the engine's own readers, the way the game loads it: the
// guide's skeletons, every particle effect and both bitmap fonts load without a warning.
#include "engine/AssetManifest.h"
#include "engine/BitmapFont.h"
#include "engine/ParticleData.h"
#include "engine/SkeletonData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The folder is a compile-time definition supplied by the build, so the tests do not depend on the
// working directory when it is an absolute path.
const std::string kKit = ILVORA_ASSET_KIT_DIR;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string and no error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AssetKit, GuideSkeletonsCarryEveryAnimationTheGameNames) {
    // Together with the numbered names added below, both skeletons are held to the same 18
    // animations.
    std::vector<std::string> names = {"talk",         "hand_right_2_talk", "hand_right_4_talk",
                                      "hand_right_3", "hand_right_4",      "no"};
    for (int i = 1; i <= 5; ++i) {
        names.push_back("still_" + std::to_string(i));
    }
    for (int i = 1; i <= 7; ++i) {
        names.push_back("happy_" + std::to_string(i));
    }
    for (const char* stem : {"ilvora", "ilvora_char_leg"}) {
        std::string error;
        const auto data = engine::loadSkeletonData(kKit + "/" + stem + ".json",
                                                   kKit + "/" + stem + ".atlas", 1.0f, &error);
        ASSERT_NE(data, nullptr) << stem << ": " << error;
        // Comparing with an empty list, instead of asking whether it is empty, makes a failure
        // print the warnings themselves.
        EXPECT_EQ(data->warnings, std::vector<std::string>{}) << stem;
        for (const auto& name : names) {
            const auto* animation = data->findAnimation(name);
            // Must stop the test on failure, since the next line reads through the pointer.
            ASSERT_NE(animation, nullptr) << stem << " lacks " << name;
            EXPECT_GT(animation->durationSeconds, 0.5f) << stem << " " << name;
        }
    }
}

TEST(AssetKit, EveryParticleEffectLoadsWithItsTexture) {
    engine::AssetManifest manifest;
    ASSERT_TRUE(manifest.loadDirectory(ILVORA_ASSET_MANIFEST_DIR));
    int effects = 0;
    for (const auto& entry : manifest.entriesOf("particles")) {
        // The length is tested first because size() is unsigned: for a name under six characters
        // the subtraction would wrap round and substr would throw. Entries of the group that are
        // not effects are passed over.
        if (entry.name.size() < 6 || entry.name.substr(entry.name.size() - 6) != ".plist") {
            continue;
        }
        ++effects;
        const auto data = engine::parseParticlePlist(readFile(kKit + "/" + entry.name), kKit);
        EXPECT_TRUE(data.loaded) << entry.name;
        EXPECT_EQ(data.warnings, std::vector<std::string>{}) << entry.name;
        ASSERT_NE(data.texture, nullptr);
        EXPECT_GT(data.texture->width, 0) << entry.name;
        EXPECT_GT(data.emissionRatePerSecond(), 10.0f) << entry.name;
    }
    // Fixes the number of effects, so the loop cannot pass by finding none. Adding or removing a
    // .plist in the manifest means changing it.
    EXPECT_EQ(effects, 10);
}

TEST(AssetKit, BitmapFontsHoldTheAlphabet) {
    for (const char* name : {"font_1.fnt", "font_2.fnt"}) {
        std::string error;
        const auto font = engine::parseBitmapFont(readFile(kKit + "/" + name), &error);
        ASSERT_TRUE(font.has_value()) << name << ": " << error;
        // Position 7 is where the extension starts in both names, so "font_1.fnt" expects the page
        // "font_1.png".
        EXPECT_EQ(font->pages.at(0), std::string(name).replace(7, 3, "png"));
        // Runs from code 65 to 122, which takes in the six punctuation marks between Z and a as
        // well as the letters.
        for (int c = 'A'; c <= 'z'; ++c) {
            const auto* glyph = font->glyph(c);
            ASSERT_NE(glyph, nullptr) << name << " " << char(c);
            EXPECT_GT(glyph->width, 0);
        }
    }
}

} // namespace
