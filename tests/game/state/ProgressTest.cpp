// The progress store as the game uses it: what is counted when, what the progress page reads,
// and a broken file that must neither stop the child from playing nor lose the counts in it.
#include "KitScreens.h"
#include "ProgressFolder.h"

#include "kit/GameTable.h"
#include "screens/SelectLetterCapital.h"
#include "state/Progress.h"

#include <filesystem>
#include <fstream>
#include <iterator>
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

// Cut short by a crash, overwritten with garbage, far too large, or a directory in its
// place: the picker still opens, the counts that can be read are kept, a damaged file is kept
// aside once before anything is written over it, there is one warning, and what the child
// does next still counts.
TEST_F(ProgressOnDevice, ADamagedFileKeepsWhatCanBeReadAndTheGamePlaysOn) {
    const std::string big(5 << 20, ' '); // past the 4 MiB a store reads
    const struct {
        const char* what;
        std::string text; // empty: a directory
        int capitalA;     // times A was traced, as read
        bool keptAside;
    } cases[] = {
        {"cut short", "{\"capital_1\": 3, \"boards_1\": 3, \"capi", 3, true},
        {"garbage", "\x89PNG\r\n\x1a\n\xff\xfe{{{", 0, true},
        {"too large to be ours", "{\"capital_1\": 4}" + big, 0, true},
        {"directory", "", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder.file());
        std::filesystem::remove_all(folder.file() + ".unreadable");
        if (!c.text.empty())
            std::ofstream(folder.file(), std::ios::binary) << c.text;
        else
            std::filesystem::create_directories(folder.file() + "/inside");
        engine::resetLogOnce();
        engine::EventLog::shared().clearCaptured();
        progress.keepOnDevice(true); // read afresh, as a new run would

        open(&SelectLetterCapital::createScene);
        EXPECT_EQ(screenName(), "SelectLetterCapital");
        EXPECT_EQ(has("progress_star.png"), c.capitalA > 0);
        EXPECT_EQ(progress.timesTraced(Game::AbcWriteCapital, 1), c.capitalA);

        progress.letterTraced(Game::AbcWriteCapital, 1);
        progress.boardFinished(Game::CarRide);
        EXPECT_EQ(progress.flush(), !c.text.empty());
        EXPECT_EQ(progress.timesTraced(Game::AbcWriteCapital, 1), c.capitalA + 1);
        EXPECT_EQ(folder.onDisk("capital_1"), c.text.empty() ? -1 : c.capitalA + 1)
            << "a file is replaced whole; a directory stays and the count lives in memory";
        EXPECT_EQ(std::filesystem::exists(folder.file() + ".unreadable"), c.keptAside);
        if (c.keptAside) {
            std::ifstream aside(folder.file() + ".unreadable", std::ios::binary);
            const std::string kept((std::istreambuf_iterator<char>(aside)), {});
            EXPECT_EQ(kept, c.text) << "the damaged file as it was";
        }
        EXPECT_EQ(logLines("warning:").size(), 1u) << "one warning a run";
    }
}

// A count never wraps round nor goes below 0, whatever the file says: the largest counts stop
// at a million (the star stays), a number beyond an int reads as the largest, a negative one
// as none.
TEST_F(ProgressOnDevice, CountsStayWithinZeroAndAMillion) {
    const int most = Progress::kMostCount;
    std::ofstream(folder.file()) << R"({"capital_1": 2147483647, "capital_2": 99999999999999,
        "capital_3": -5, "boards_10": 1000000, "wrong_4": 2147483647, "seen_5": -2147483648})";
    progress.keepOnDevice(true);
    EXPECT_EQ(progress.timesTraced(Game::AbcWriteCapital, 1), most);
    EXPECT_EQ(progress.timesTraced(Game::AbcWriteCapital, 2), most);
    EXPECT_EQ(progress.timesTraced(Game::AbcWriteCapital, 3), 0);
    EXPECT_EQ(progress.lettersTraced(), 2);
    EXPECT_EQ(
        progress.gameCount(Game::AlphabetPictures, gameRow(Game::AlphabetPictures).progressCount),
        0);

    progress.letterTraced(Game::AbcWriteCapital, 1);
    progress.letterTraced(Game::AbcWriteCapital, 3);
    progress.boardFinished(Game::CarRide);
    progress.wrongAnswer(4);
    progress.letterSeen(5);
    EXPECT_EQ(progress.timesTraced(Game::AbcWriteCapital, 1), most);
    EXPECT_EQ(progress.timesTraced(Game::AbcWriteCapital, 3), 1);
    EXPECT_EQ(progress.boardsFinished(Game::CarRide), most);
    EXPECT_EQ(progress.wrongAnswers(4), most);
    EXPECT_EQ(progress.timesSeen(5), 1);
    EXPECT_EQ(folder.onDisk("capital_1"), most);
    EXPECT_EQ(folder.onDisk("capital_3"), 1);
    EXPECT_EQ(folder.onDisk("wrong_4"), most);
    EXPECT_FALSE(std::filesystem::exists(folder.file() + ".unreadable")) << "a whole file";
}

// Going to the background puts every count on the device before it returns: the system may
// end the game there without a word.
TEST_F(ProgressOnDevice, GoingToTheBackgroundPutsEveryCountOnTheDevice) {
    for (int i = 0; i < 20; ++i)
        progress.letterTraced(Game::AbcWriteCapital, 1);
    progress.boardFinished(Game::CarRide);
    app->enterBackground();
    engine::Settings reader("progress.json"); // no flush(): what a new process would find
    reader.setDirectory(folder.path);
    EXPECT_EQ(reader.getInt("capital_1"), 20);
    EXPECT_EQ(reader.getInt("boards_10"), 1);
    app->enterForeground();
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

// What the progress page reads: each game as its row of the table counts it (alphabet
// pictures by the letters seen, not the times), the letters traced in either case, and the
// letters answered wrongly most.
TEST_F(ProgressOnDevice, ThePageReadsEachGameAsItsRowCountsIt) {
    for (int n : {1, 1, 1, 2, 26})
        progress.letterTraced(Game::AbcWriteCapital, n);
    for (int n : {1, 13, 13})
        progress.letterTraced(Game::AbcWriteSmall, n);
    for (int n : {3, 3, 7})
        progress.letterSeen(n);
    progress.letterSeen(0);
    progress.boardFinished(Game::CarRide);
    for (int n : {2, 4, 4, 9, 9, 9, 11})
        progress.wrongAnswer(n);

    EXPECT_EQ(
        progress.gameCount(Game::AbcWriteCapital, gameRow(Game::AbcWriteCapital).progressCount), 5);
    EXPECT_EQ(progress.gameCount(Game::AbcWriteSmall, gameRow(Game::AbcWriteSmall).progressCount),
              3);
    EXPECT_EQ(
        progress.gameCount(Game::AlphabetPictures, gameRow(Game::AlphabetPictures).progressCount),
        2);
    EXPECT_EQ(progress.gameCount(Game::CarRide, gameRow(Game::CarRide).progressCount), 1);
    EXPECT_EQ(progress.gameCount(Game::JIgShowPuzzle, gameRow(Game::JIgShowPuzzle).progressCount),
              0);
    EXPECT_EQ(progress.lettersTraced(), 5);
    EXPECT_EQ(progress.wrongMost(), (std::vector<int>{9, 4, 2}));
    EXPECT_EQ(folder.onDisk("seen_3"), 2);
}

} // namespace
