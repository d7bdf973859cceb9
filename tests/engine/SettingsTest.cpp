#include "engine/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using engine::Settings;

struct SettingsTest : ::testing::Test {
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ilvora-settings-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        Settings::shared().setDirectory(folder);
    }
    void TearDown() override {
        Settings::shared().setDirectory("");
        fs::remove_all(folder);
    }
    void writeFile(const std::string& text) const {
        std::ofstream(folder + "/settings.json", std::ios::binary) << text;
    }
    std::string folder;
};

TEST_F(SettingsTest, ValuesSurviveAReload) {
    EXPECT_EQ(Settings::shared().getInt("TotaleLife"), 0);
    EXPECT_EQ(Settings::shared().getInt("TotaleCoin", 7), 7);
    EXPECT_TRUE(Settings::shared().setInt("TotaleLife", 3));
    EXPECT_TRUE(Settings::shared().setInt("TotaleCoin", -12));
    Settings::shared().reload();
    EXPECT_EQ(Settings::shared().getInt("TotaleLife"), 3);
    EXPECT_EQ(Settings::shared().getInt("TotaleCoin"), -12);
}

TEST_F(SettingsTest, AWriteCutShortBeforeItsRenameLeavesTheOldFileWhole) {
    ASSERT_TRUE(Settings::shared().setInt("TotaleLife", 1));
    // A crash after writing the temporary file but before renaming it leaves this behind.
    std::ofstream(folder + "/settings.json.tmp") << "{\"TotaleLife\": 9";
    Settings::shared().reload();
    EXPECT_EQ(Settings::shared().getInt("TotaleLife"), 1);

    // A temporary file that cannot be written stops the save before the rename.
    fs::remove(folder + "/settings.json.tmp");
    fs::create_directories(folder + "/settings.json.tmp/blocker");
    EXPECT_FALSE(Settings::shared().setInt("TotaleLife", 2));
    EXPECT_EQ(Settings::shared().getInt("TotaleLife"), 2) << "kept in memory";
    Settings::shared().reload();
    EXPECT_EQ(Settings::shared().getInt("TotaleLife"), 1);

    fs::remove_all(folder + "/settings.json.tmp");
    EXPECT_TRUE(Settings::shared().setInt("TotaleLife", 3));
    Settings::shared().reload();
    EXPECT_EQ(Settings::shared().getInt("TotaleLife"), 3);
    EXPECT_FALSE(fs::exists(folder + "/settings.json.tmp"));
}

// A damaged file keeps every value before the damage (a write cut short keeps what it had
// written) and goes aside as "settings.json.unreadable" before the first write replaces it; a
// number beyond an int reads as the nearest int; other values and nested ones are skipped.
TEST_F(SettingsTest, DamagedFilesKeepWhatCanBeReadAndGoAside) {
    const int most = std::numeric_limits<int>::max();
    const struct {
        const char* text;
        int life;
        int coin;
        bool damaged;
    } cases[] = {
        {"", -1, -1, false},
        {"{\"TotaleLife\": 4", -1, -1, true}, // the 4 may be a cut 40
        {"{\"TotaleLife\": 4,", 4, -1, true},
        {"{\"TotaleLife\": 4, \"TotaleCoin\": 1", 4, -1, true},
        {"{\"TotaleLife\": 4, \"TotaleCoin\": 1 ", 4, 1, true},
        {"{\"TotaleLife\": 4, \"TotaleCoin\"", 4, -1, true},
        {"[4, 5]", -1, -1, true},
        {"\xff\xfe garbage", -1, -1, true},
        {R"({"TotaleLife": "4", "TotaleCoin": 5})", -1, 5, false},
        {R"({"TotaleLife": 2.5, "TotaleCoin": 99999999999})", -1, most, false},
        {R"({"TotaleLife": 18446744073709551614, "TotaleCoin": -99999999999})", most,
         std::numeric_limits<int>::min(), false},
        {R"({"TotaleLife": -8, "Other": {"TotaleCoin": 1}})", -8, -1, false},
    };
    const std::string aside = folder + "/settings.json.unreadable";
    for (const auto& c : cases) {
        fs::remove(aside);
        writeFile(c.text);
        Settings::shared().reload();
        EXPECT_EQ(Settings::shared().getInt("TotaleLife", -1), c.life) << c.text;
        EXPECT_EQ(Settings::shared().getInt("TotaleCoin", -1), c.coin) << c.text;
        EXPECT_FALSE(fs::exists(aside)) << "a file only read stays where it is";
        Settings::shared().setInt("Other", 1);
        EXPECT_EQ(fs::exists(aside), c.damaged) << c.text;
    }
    // The damaged file is replaced whole by the next write, the values read from it kept.
    writeFile("{\"TotaleLife\": 4, \"Tot");
    Settings::shared().reload();
    EXPECT_TRUE(Settings::shared().setInt("TotaleCoin", 6));
    Settings::shared().reload();
    EXPECT_EQ(Settings::shared().getInt("TotaleCoin"), 6);
    EXPECT_EQ(Settings::shared().getInt("TotaleLife"), 4);
    std::ifstream kept(aside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "{\"TotaleLife\": 4, \"Tot");
}

// Something other than a file in the file's place reads as no keys at once: nothing throws
// out of the store and nothing waits for a writer that never comes. A write then fails
// softly and the value lives on in memory.
TEST_F(SettingsTest, SomethingElseInTheFilesPlaceReadsAsNoKeys) {
    const std::string path = folder + "/settings.json";
    const std::string target = folder + "/elsewhere";
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"directory", [&] { fs::create_directory(path); }},
        {"fifo", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"link to a fifo",
         [&] {
             ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
             fs::create_symlink(target, path);
         }},
        {"dangling link", [&] { fs::create_symlink(folder + "/nowhere", path); }},
    };
    for (const auto& c : cases) {
        fs::remove_all(path);
        fs::remove_all(target);
        c.make();
        Settings::shared().reload();
        EXPECT_EQ(Settings::shared().getInt("TotaleLife", -1), -1) << c.what;
        Settings::shared().setInt("TotaleLife", 3);
        EXPECT_EQ(Settings::shared().getInt("TotaleLife", -1), 3) << c.what;
    }
    // A link to a real settings file is read through.
    fs::remove_all(path);
    std::ofstream(target) << R"({"TotaleCoin": 7})";
    fs::create_symlink(target, path);
    Settings::shared().reload();
    EXPECT_EQ(Settings::shared().getInt("TotaleCoin"), 7);
}

// A store of its own writing in the background: every call returns at once, the newest values
// reach the file, and a failed write is owned up to by flush() while the values stay in memory.
TEST_F(SettingsTest, ABackgroundStoreWritesTheNewestValuesAndOwnsUpToAFailure) {
    Settings store("progress.json", Settings::Writing::InBackground);
    store.setDirectory(folder);
    for (int i = 1; i <= 50; ++i)
        EXPECT_TRUE(store.setInt("capital_1", i));
    EXPECT_TRUE(store.setInts({{"small_2", 4}, {"boards_1", 7}}));
    EXPECT_TRUE(store.flush());
    Settings reader("progress.json");
    reader.setDirectory(folder);
    EXPECT_EQ(reader.getInt("capital_1"), 50);
    EXPECT_EQ(reader.getInt("small_2"), 4);
    EXPECT_EQ(reader.getInt("boards_1"), 7);
    EXPECT_FALSE(fs::exists(folder + "/settings.json")) << "the shared settings are untouched";

    fs::create_directories(folder + "/progress.json.tmp/blocker");
    store.setInt("capital_1", 51);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.getInt("capital_1"), 51) << "kept in memory";
    reader.reload();
    EXPECT_EQ(reader.getInt("capital_1"), 50) << "the old file stays whole";

    fs::remove_all(folder + "/progress.json.tmp");
    EXPECT_TRUE(store.clear());
    EXPECT_TRUE(store.flush());
    reader.reload();
    EXPECT_EQ(reader.getInt("capital_1", -1), -1);
}

// A store kept in memory reads nothing and writes nothing; back on the disk it reads the file.
TEST_F(SettingsTest, AStoreInMemoryLeavesTheDiskAlone) {
    writeFile(R"({"TotaleLife": 4})");
    Settings store("settings.json", Settings::Writing::InMemory);
    store.setDirectory(folder);
    EXPECT_EQ(store.getInt("TotaleLife", -1), -1);
    EXPECT_TRUE(store.setInt("TotaleLife", 9));
    EXPECT_TRUE(store.clear());
    EXPECT_EQ(Settings::shared().getInt("TotaleLife"), 4);
    store.setWriting(Settings::Writing::BeforeReturning);
    EXPECT_EQ(store.getInt("TotaleLife"), 4);
}

TEST(SettingsFolder, FollowsXdgConfigHomeOrHome) {
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfigText = savedConfig ? savedConfig : "";
    Settings::shared().setDirectory("");
    setenv("HOME", "/home/child", 1);
    const struct {
        const char* config;
        const char* folder;
    } cases[] = {
        {"/xdg/config", "/xdg/config/ilvora-abc"},
        {"relative/config", "/home/child/.config/ilvora-abc"},
        {nullptr, "/home/child/.config/ilvora-abc"},
    };
    for (const auto& c : cases) {
        if (c.config)
            setenv("XDG_CONFIG_HOME", c.config, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(Settings::shared().directory(), c.folder);
    }
    setenv("HOME", savedHome.c_str(), 1);
    if (savedConfig)
        setenv("XDG_CONFIG_HOME", savedConfigText.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

} // namespace
