/*
 * Runs the asset check against a small throwaway tree and compares its exit status and report with
 * what was put there. The fixture writes two manifests and an assets directory; each test then
 * fills that directory with complete, partial or unloadable files and calls the check on the pair.
 * Status 0 means everything listed is present and loads, and 1 covers any other outcome tested
 * here.
 */
#include "AssetCheck.h"
#include "TempDir.h"

#include <engine/Image.h>

#include <gtest/gtest.h>

#include <sstream>

namespace {

class AssetCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.write("manifest/pictures.txt",
                   "# pictures\nplay.png\tsize 200x200\nletter_%d.png 1..3\n");
        // With the pictures above this lists five names: play.png, letter_1.png to letter_3.png
        // from the 1..3 range, and title.mp3.
        dir_.write("manifest/sounds.txt", "title.mp3\n");
        // Needed before make(), since copy_file does not create the parent directory of its
        // target.
        std::filesystem::create_directories(root_ / "assets");
    }

    void touch(const std::string& name) { dir_.write("assets/" + name, "x"); }
    // A file that loads: a small picture, or a real sound.
    void make(const std::string& name) {
        const std::string path = (root_ / "assets" / name).string();
        // The length test comes first because size() - 4 would wrap round for a shorter name and
        // compare() would throw.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
            ASSERT_TRUE(engine::saveImagePng(*engine::blankImage(2, 2), path));
        else
            std::filesystem::copy_file(ILVORA_TEST_DATA "/media/tone.mp3", path);
    }

    int check(std::string& output) {
        std::ostringstream out;
        const int status =
            runner::checkAssets((root_ / "assets").string(), out, (root_ / "manifest").string());
        output = out.str();
        return status;
    }

    // Must stay declared before root_, which is bound to this object's path during construction.
    TempDir dir_{"assetcheck"};
    const std::filesystem::path& root_ = dir_.path();
};

TEST_F(AssetCheckTest, NamesMissingAndExtraFiles) {
    // Leaves out letter_2.png and title.mp3, adds one unlisted picture, and adds a dot file that
    // must not be reported as extra.
    for (const char* name : {"play.png", "letter_1.png", "letter_3.png", "stray.png", ".kit.stamp"})
        touch(name);
    std::string output;
    EXPECT_EQ(check(output), 1);
    EXPECT_NE(output.find("missing: letter_2.png\n"), std::string::npos) << output;
    EXPECT_NE(output.find("missing: title.mp3\n"), std::string::npos) << output;
    EXPECT_NE(output.find("extra: stray.png\n"), std::string::npos) << output;
    EXPECT_EQ(output.find(".kit.stamp"), std::string::npos) << output;
}

TEST_F(AssetCheckTest, CompleteDirectoryPasses) {
    for (const char* name :
         {"play.png", "letter_1.png", "letter_2.png", "letter_3.png", "title.mp3"})
        make(name);
    std::string output;
    EXPECT_EQ(check(output), 0) << output;
    // The pictures made are 2x2 although the manifest gives play.png as 200x200, so a differing
    // size does not fail the check.
    EXPECT_NE(output.find("0 missing, 0 extra, 5 listed, 0 unreadable"), std::string::npos)
        << output;
}

// Every name there but not one that loads: empty files, a sound where a picture should be, a
// picture where a sound should be.
TEST_F(AssetCheckTest, FilesThatDoNotLoadFail) {
    for (const char* name : {"letter_1.png", "letter_2.png"})
        make(name);
    dir_.write("assets/play.png", "");
    std::filesystem::copy_file(ILVORA_TEST_DATA "/media/tone.mp3", root_ / "assets/letter_3.png");
    // Relies on letter_1.png having been made above.
    std::filesystem::copy_file(root_ / "assets/letter_1.png", root_ / "assets/title.mp3");
    std::string output;
    EXPECT_EQ(check(output), 1) << output;
    for (const char* name : {"play.png", "letter_3.png", "title.mp3"})
        EXPECT_NE(output.find(std::string("unreadable: ") + name + ": "), std::string::npos)
            << name << "\n"
            << output;
    EXPECT_NE(output.find("0 missing, 0 extra, 5 listed, 3 unreadable"), std::string::npos)
        << output;
}

TEST_F(AssetCheckTest, UnreadableDirectoriesFail) {
    std::ostringstream out;
    EXPECT_EQ(runner::checkAssets((root_ / "nowhere").string(), out, (root_ / "manifest").string()),
              1);
    EXPECT_EQ(runner::checkAssets((root_ / "assets").string(), out, (root_ / "none").string()), 1);
}

} // namespace
