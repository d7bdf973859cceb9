/*
 * Checks how a manifest turns the lines of its group texts into a list of asset names, and how
 * that list compares with a folder. Most tests feed text straight to addGroup and then read
 * entries and problems together, since a refused line must leave a problem and no name. The later
 * ones go through loadDirectory, first on a small scratch tree built for the purpose and then on
 * the game's real list.
 */
#include "engine/AssetManifest.h"
#include "UniqueName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using engine::AssetManifest;
using Names = std::vector<std::string>;

// Keeps the manifest's order, so comparisons with it check the order of expansion as well as the
// names.
Names namesOf(const AssetManifest& manifest) {
    Names names;
    for (const auto& entry : manifest.entries()) {
        names.push_back(entry.name);
    }
    return names;
}

TEST(AssetManifest, ExpandsRangesFirstRangeOutermost) {
    struct Case {
        std::string line;
        Names expected;
    };
    // The first range fills the first placeholder and changes slowest: 9 stays while the second
    // runs through 1 and 2, then 10 does the same. Spaces inside a name, even double ones, must
    // survive, and a range such as 26..26 gives a single name.
    const std::vector<Case> cases = {
        {"bg_default.png", {"bg_default.png"}},
        {"baloon_%d_1.png 5..6", {"baloon_5_1.png", "baloon_6_1.png"}},
        {"pictures_%d_ (%d).png 9..10 1..2",
         {"pictures_9_ (1).png", "pictures_9_ (2).png", "pictures_10_ (1).png",
          "pictures_10_ (2).png"}},
        {"Ballonblast (%d).mp3 2..3", {"Ballonblast (2).mp3", "Ballonblast (3).mp3"}},
        {"Lets Play  Learn.mp3", {"Lets Play  Learn.mp3"}},
        {"%d_1_Cap.mp3 26..26\t1s letter name", {"26_1_Cap.mp3"}},
        {"  # a comment", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        AssetManifest manifest;
        manifest.addGroup("g", c.line);
        EXPECT_EQ(namesOf(manifest), c.expected) << c.line;
        EXPECT_TRUE(manifest.problems().empty()) << c.line;
    }
}

TEST(AssetManifest, ReadsSizeAndHintAfterTheTab) {
    AssetManifest manifest;
    // The note after the tab may open with a size, which is cut from the hint. The first line ends
    // in \r\n and the second in \n; neither ending may leak into the hint.
    manifest.addGroup("pictures", "btn_next.png\t110x110 green disc, arrow right\r\n"
                                  "overlay.png\tdark veil\n");
    ASSERT_EQ(manifest.entries().size(), 2u);
    const auto& next = manifest.entries()[0];
    EXPECT_EQ(next.name, "btn_next.png");
    EXPECT_EQ(next.group, "pictures");
    EXPECT_EQ(next.widthPx, 110);
    EXPECT_EQ(next.heightPx, 110);
    EXPECT_EQ(next.hint, "green disc, arrow right");
    EXPECT_EQ(next.line, 1);
    const auto& overlay = manifest.entries()[1];
    // Zero stands for a size that was not given.
    EXPECT_EQ(overlay.widthPx, 0);
    EXPECT_EQ(overlay.hint, "dark veil");
    EXPECT_EQ(overlay.line, 2);
}

TEST(AssetManifest, BadLinesAreReportedAndSkipped) {
    AssetManifest manifest;
    manifest.addGroup("sounds", "a_%d.mp3\n"         // placeholder without a range
                                "b.mp3 1..3\n"       // range without a placeholder
                                "c_%d.mp3 5..2\n"    // backwards
                                "d_%d_%d.png 1..2\n" // one range short
                                "ok.mp3\n");
    manifest.addGroup("more", "ok.mp3\n"); // repeated across groups
    // Only the first ok.mp3 is kept: four bad lines plus the repeat in the second group make the
    // five problems below.
    EXPECT_EQ(namesOf(manifest), Names{"ok.mp3"});
    ASSERT_EQ(manifest.problems().size(), 5u);
    // rfind with position 0 matches only at the start, so this is a prefix test: a problem opens
    // with its group's file name and a line number counted from 1.
    EXPECT_EQ(manifest.problems()[0].rfind("sounds.txt:1:", 0), 0u);
    EXPECT_EQ(manifest.problems()[4].rfind("more.txt:1:", 0), 0u);
    // A group is listed even when none of its lines gave an entry.
    EXPECT_EQ(manifest.groups(), (Names{"sounds", "more"}));
    EXPECT_TRUE(manifest.entriesOf("more").empty());
}

// A kit has thousands of names: a line asking for more (20 bytes once asked for a billion, a
// 15 TB allocation) is refused before anything is expanded, and so is a manifest whose lines
// together would list more than the cap.
TEST(AssetManifest, RangesAskingForTooManyNamesAreRefused) {
    // The products decide: 100 x 101 = 10100 names is refused whole, while 100 x 100 = 10000 is
    // still taken. The first line would come to 1000 x 1000 x 1000.
    const struct {
        const char* line;
        std::size_t names;
    } cases[] = {
        {"a_%d_%d_%d.png 0..999 0..999 0..999", 0},
        {"b_%d.png 0..999999", 0},
        {"c_%d_%d.png 1..100 1..101", 0},
        {"d_%d_%d.png 1..100 1..100", 10000},
    };
    for (const auto& c : cases) {
        AssetManifest manifest;
        manifest.addGroup("pictures", c.line);
        EXPECT_EQ(manifest.entries().size(), c.names) << c.line;
        EXPECT_EQ(manifest.problems().size(), c.names ? 0u : 1u) << c.line;
    }
    std::string lines;
    // Each line is within the limit for one line, but the eleven ask for 110000 names together.
    // The number in the prefix keeps names from different lines distinct, so none is turned down
    // as a repeat.
    for (int n = 0; n < 11; ++n)
        lines += "p" + std::to_string(n) + "_%d.png 1..10000\n";
    AssetManifest manifest;
    manifest.addGroup("pictures", lines);
    EXPECT_EQ(manifest.entries().size(), std::size_t(engine::kMostNames));
    EXPECT_EQ(manifest.problems().size(), 1u);
}

TEST(AssetManifest, ComparesWithADirectory) {
    const auto root =
        std::filesystem::temp_directory_path() / uniqueTestName("ilvora_manifest_test");
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "manifest");
    std::filesystem::create_directories(root / "assets" / "sub");
    // Each temporary stream closes at the end of its statement, so the text is on disk before
    // loadDirectory reads it.
    std::ofstream(root / "manifest" / "pictures.txt") << "jigsaw_%d.png 1..3\n";
    std::ofstream(root / "manifest" / "fonts.txt") << "font_1.fnt\nfont_1.png\n";
    std::ofstream(root / "manifest" / "notes.md") << "not a group\n";
    for (const char* name :
         {"jigsaw_1.png", "jigsaw_3.png", "font_1.fnt", "Jigsaw_2.png", ".pictures.stamp"}) {
        std::ofstream(root / "assets" / name) << "x";
    }
    std::ofstream(root / "assets" / "sub" / "font_1.png") << "x";

    AssetManifest manifest;
    ASSERT_TRUE(manifest.loadDirectory((root / "manifest").string()));
    // Groups come in name order, whatever order they were written in, and notes.md is not taken
    // for one.
    EXPECT_EQ(manifest.groups(), (Names{"fonts", "pictures"}));
    EXPECT_TRUE(manifest.contains("jigsaw_2.png"));
    EXPECT_FALSE(manifest.contains("Jigsaw_2.png"));

    const auto result = manifest.compareWith((root / "assets").string());
    // Names must match in case, so Jigsaw_2.png leaves jigsaw_2.png missing and is itself extra.
    // The font_1.png in the subfolder does not count as present, and neither the subfolder nor the
    // dot file is reported as extra.
    EXPECT_EQ(result.missing, (Names{"font_1.png", "jigsaw_2.png"}));
    EXPECT_EQ(result.extra, Names{"Jigsaw_2.png"});

    const auto nowhere = manifest.compareWith((root / "no such dir").string());
    // All the listed names, three jigsaws and two font files, are missing from a folder that does
    // not exist.
    EXPECT_EQ(nowhere.missing.size(), 5u);
    EXPECT_TRUE(nowhere.extra.empty());
    EXPECT_FALSE(AssetManifest().loadDirectory((root / "no such dir").string()));
    std::filesystem::remove_all(root);
}

TEST(AssetManifest, ReadsTheGamesOwnListCleanly) {
    AssetManifest manifest;
    ASSERT_TRUE(manifest.loadDirectory(ILVORA_ASSET_MANIFEST_DIR));
    // Comparing with an empty list, rather than asking whether it is empty, prints the offending
    // lines on failure.
    EXPECT_EQ(manifest.problems(), Names{});
    for (const char* name : {"pictures_26_ (5).png", "Ballonblast (3).mp3", "Is_For.mp3",
                             "ilvora_char_leg.atlas", "font_2.fnt", "TrainSmoke.plist"}) {
        EXPECT_TRUE(manifest.contains(name)) << name;
    }
    const auto pictures = manifest.entriesOf("pictures");
    // Must stop the test here, as front() on an empty vector is undefined.
    ASSERT_FALSE(pictures.empty());
    // Depends on the order of the real list: bg_default.png has to stay the first entry of its
    // group.
    EXPECT_EQ(pictures.front().name, "bg_default.png");
    EXPECT_EQ(pictures.front().widthPx, 1024);
    EXPECT_EQ(pictures.front().heightPx, 768);
}

} // namespace
