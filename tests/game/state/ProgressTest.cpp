// The progress store as the game uses it: what is counted when, what the parents' summary
// says, and a broken file that must not stop the child from playing.
#include "KitScreens.h"
#include "ProgressFolder.h"

#include "kit/GameTable.h"
#include "screens/SelectLetterCapital.h"
#include "state/Progress.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace {

using gametest::KitScreens;
using gametest::ProgressFolder;

struct ProgressOnDevice : KitScreens {
    void SetUp() override {
        KitScreens::SetUp();
        onDevice.emplace(); // after the fixture has put the progress in memory
    }
    void TearDown() override {
        onDevice.reset();
        KitScreens::TearDown();
    }
    std::optional<ProgressFolder> onDevice;
    const ProgressFolder& folder = *onDevice;
    Progress& progress = Progress::shared();
};

// Cut short by a crash, overwritten with garbage, or a directory in its place: the progress
// reads as none, the picker opens without stars, and what the child does next still counts.
TEST_F(ProgressOnDevice, ABrokenFileReadsAsNoneAndTheGamePlaysOn) {
    const struct {
        const char* what;
        const char* text; // null: a directory
    } cases[] = {
        {"cut short", "{\"capital_1\": 3, \"boards_1\": 3, \"capi"},
        {"garbage", "\x89PNG\r\n\x1a\n\xff\xfe{{{"},
        {"directory", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder.file());
        if (c.text)
            std::ofstream(folder.file(), std::ios::binary) << c.text;
        else
            std::filesystem::create_directories(folder.file() + "/inside");
        progress.keepOnDevice(true); // read afresh, as a new run would

        open(&SelectLetterCapital::createScene);
        EXPECT_EQ(screenName(), "SelectLetterCapital");
        EXPECT_FALSE(has("progress_star.png"));
        EXPECT_EQ(progress.summary(&parentsName).traced, "Capitals 0 of 26, small letters 0 of 26");

        progress.letterTraced(Game::AbcWriteCapital, 1);
        EXPECT_EQ(progress.timesTraced(Game::AbcWriteCapital, 1), 1);
        EXPECT_EQ(folder.onDisk("capital_1"), c.text ? 1 : -1)
            << "a file is replaced whole; a directory stays and the count lives in memory";
    }
}

// Wrong answers are counted during play but written only with the board's end, together.
TEST_F(ProgressOnDevice, WrongAnswersWaitForTheEndOfTheBoard) {
    progress.wrongAnswer(2);
    progress.wrongAnswer(2);
    progress.wrongAnswer(27); // no letter: ignored
    EXPECT_EQ(progress.wrongAnswers(2), 2);
    EXPECT_EQ(folder.onDisk("wrong_2"), -1);
    progress.boardFinished(Game::TouchLetter);
    EXPECT_EQ(folder.onDisk("wrong_2"), 2);
    EXPECT_EQ(folder.onDisk("boards_6"), 1);
    progress.wrongAnswer(2);
    progress.letterTraced(Game::AbcWriteSmall, 2);
    EXPECT_EQ(folder.onDisk("wrong_2"), 3);
    EXPECT_EQ(folder.onDisk("small_2"), 1);
    EXPECT_EQ(folder.onDisk("boards_2"), 1);

    progress.wrongAnswer(5);
    progress.clear();
    EXPECT_EQ(progress.wrongAnswers(5), 0);
    EXPECT_EQ(folder.onDisk("small_2"), -1);
}

TEST_F(ProgressOnDevice, TheSummarySaysWhatWasDoneInShortLines) {
    Progress::Summary s = progress.summary(&parentsName);
    EXPECT_EQ(s.traced, "Capitals 0 of 26, small letters 0 of 26");
    EXPECT_EQ(s.writtenMost, "Written most: none yet");
    EXPECT_EQ(s.notYet, "Not yet written: A-Z, a-z");
    EXPECT_EQ(s.gamesPlayed, "Games played: none yet");
    EXPECT_EQ(s.wrongMost, "Wrong answers most: none yet");

    for (int n : {1, 1, 1, 2, 4, 5, 6})
        progress.letterTraced(Game::AbcWriteCapital, n);
    for (int n : {13, 13, 26})
        progress.letterTraced(Game::AbcWriteSmall, n);
    for (int n = 8; n <= 25; ++n)
        progress.letterTraced(Game::AbcWriteCapital, n);
    progress.boardFinished(Game::ConnectLetters);
    for (int n : {2, 4, 4, 9})
        progress.wrongAnswer(n);
    s = progress.summary(&parentsName);
    EXPECT_EQ(s.traced, "Capitals 23 of 26, small letters 2 of 26");
    EXPECT_EQ(s.writtenMost, "Written most: A 3, m 2, B 1");
    EXPECT_EQ(s.notYet, "Not yet written: C G Z, a-l n-y");
    EXPECT_EQ(s.gamesPlayed, "Games played: capital tracing 25, small tracing 3, connect 1");
    EXPECT_EQ(s.wrongMost, "Wrong answers most: D 2, B 1, I 1");
}

} // namespace
