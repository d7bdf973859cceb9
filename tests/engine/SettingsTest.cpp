#include "engine/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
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
    // `count` keys "key_N" holding N, about 18 bytes each once written.
    static std::map<std::string, int> manyKeys(int count) {
        std::map<std::string, int> values;
        for (int n = 0; n < count; ++n)
            values["key_" + std::to_string(n)] = n;
        return values;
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

    // A write that would grow past what a store may hold is refused before anything is
    // written: the old file stays whole and the values live on in memory.
    EXPECT_FALSE(Settings::shared().setInts(manyKeys(70000)));
    EXPECT_EQ(Settings::shared().getInt("TotaleLife"), 1);
    EXPECT_EQ(Settings::shared().getInt("key_69999"), 69999) << "kept in memory";
    Settings::shared().reload();
    EXPECT_EQ(Settings::shared().getInt("TotaleLife"), 1);
    EXPECT_EQ(Settings::shared().getInt("key_1", -1), -1);

    EXPECT_TRUE(Settings::shared().setInt("TotaleLife", 3));
    Settings::shared().reload();
    EXPECT_EQ(Settings::shared().getInt("TotaleLife"), 3);
    EXPECT_FALSE(fs::exists(folder + "/settings.json.tmp"));
}

// Whatever was left where the temporary file goes never stops a save: it is removed, or,
// when it cannot be (a folder with files in it), a fresh temporary name is taken.
TEST_F(SettingsTest, WhateverStandsAtTheTemporaryNameIsSteppedRound) {
    const std::string temporary = folder + "/settings.json.tmp";
    const struct {
        const char* what;
        std::function<void()> make;
        bool staysThere;
    } cases[] = {
        {"empty directory", [&] { fs::create_directory(temporary); }, false},
        {"directory with a file", [&] { fs::create_directories(temporary + "/blocker"); }, true},
        {"fifo", [&] { ASSERT_EQ(mkfifo(temporary.c_str(), 0600), 0); }, false},
        {"dangling link", [&] { fs::create_symlink(folder + "/nowhere", temporary); }, false},
    };
    int value = 0;
    for (const auto& c : cases) {
        fs::remove_all(temporary);
        c.make();
        EXPECT_TRUE(Settings::shared().setInt("TotaleLife", ++value)) << c.what;
        EXPECT_TRUE(Settings::shared().setInt("TotaleLife", ++value)) << c.what << ", again";
        Settings::shared().reload();
        EXPECT_EQ(Settings::shared().getInt("TotaleLife"), value) << c.what;
        EXPECT_EQ(fs::exists(fs::symlink_status(temporary)), c.staysThere) << c.what;
        int files = 0;
        for (const auto& entry : fs::directory_iterator(folder))
            files += entry.path() != temporary;
        EXPECT_EQ(files, 1) << c.what << ": no temporary file is left behind";
    }
}

// A store of about 1 MB reads back whole, however it was written: a pretty-printed file a
// person or an older build wrote is written back compact, so it still reads after the save.
TEST_F(SettingsTest, AStoreOfAMegabyteReadsBackWhatItWrote) {
    Settings store("progress.json", Settings::Writing::InBackground);
    store.setDirectory(folder);
    const std::map<std::string, int> values = manyKeys(58000);
    ASSERT_TRUE(store.setInts(values));
    ASSERT_TRUE(store.flush());
    EXPECT_GT(fs::file_size(folder + "/progress.json"), 1000000u);

    std::string pretty = "{\n";
    for (const auto& [key, value] : values)
        pretty += "    \"" + key + "\" : " + std::to_string(value) + ",\n";
    pretty += "    \"last\" : 1\n}\n";
    std::ofstream(folder + "/progress.json", std::ios::binary) << pretty;
    ASSERT_GT(pretty.size(), std::size_t(1) << 20);
    store.reload();
    EXPECT_EQ(store.getInt("last"), 1);
    EXPECT_TRUE(store.setInt("last", 2));
    EXPECT_TRUE(store.flush());

    Settings reader("progress.json");
    reader.setDirectory(folder);
    EXPECT_EQ(reader.getInt("last"), 2);
    for (const auto& [key, value] : values)
        ASSERT_EQ(reader.getInt(key, -1), value) << key;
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

    store.setInts(manyKeys(70000)); // more than a store may hold
    store.setInt("capital_1", 51);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.getInt("capital_1"), 51) << "kept in memory";
    reader.reload();
    EXPECT_EQ(reader.getInt("capital_1"), 50) << "the old file stays whole";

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
