// The progress page as a parent sees it over the asset kit (its pictures and its font): the
// tiles, marks and game lines say what the child did, every line is large and inside the
// panel, and clearing needs a check of its own.
#include "screens/ProgressPage.h"
#include "screens/MainScene.h"
#include "screens/PopUpScene.h"
#include "screens/SoundSetting.h"

#include "state/Progress.h"

#include "KitScreens.h"

#include <map>
#include <string>

namespace {

using gametest::findByFile;
using gametest::KitScreens;

struct ProgressPageOpen : KitScreens {
    SoundSetting* parents = nullptr;
    ProgressPage* page = nullptr;

    /// What the child did before the page opens.
    virtual void play() {
        Progress& progress = Progress::shared();
        for (int i = 0; i < 3; ++i)
            progress.letterTraced(Game::AbcWriteCapital, 1);
        for (int i = 0; i < 150; ++i)
            progress.letterTraced(Game::AbcWriteCapital, 23); // W, the widest letter
        progress.letterTraced(Game::AbcWriteSmall, 13);
        for (int n : {3, 5})
            progress.letterSeen(n);
        progress.boardFinished(Game::CarRide);
        for (int n : {2, 4, 4, 9, 9, 9, 11})
            progress.wrongAnswer(n);
        progress.boardFinished(Game::BallonPop); // the wrong answers are written with it
    }
    void SetUp() override {
        KitScreens::SetUp();
        play();
        open(&MainScene::createScene);
        dynamic_cast<MainScene&>(screen()).PopUpSoundCall();
        parents = dynamic_cast<SoundSetting*>(screen().children().back().get());
        ASSERT_NE(parents, nullptr);
        tap(centreOf(parents->progressLine()));
        page = dynamic_cast<ProgressPage*>(screen().children().back().get());
        ASSERT_NE(page, nullptr);
        engine::EventLog::shared().clearCaptured();
    }
    PopUpScene* clearCheck() const {
        for (const auto& child : screen().children())
            if (auto* check = dynamic_cast<PopUpScene*>(child.get()))
                return check;
        return nullptr;
    }
    void tapOnPage(const std::string& file) { tap(centreOf(*findByFile(*page, file))); }
};

TEST_F(ProgressPageOpen, TilesAndLinesShowWhatTheChildDid) {
    EXPECT_EQ(page->tile(Game::AbcWriteCapital, 1).fileName(), "progress_tile_traced.png");
    EXPECT_EQ(page->tileCount(Game::AbcWriteCapital, 1).string(), "3");
    EXPECT_EQ(page->tileCount(Game::AbcWriteCapital, 23).string(), "99+");
    EXPECT_EQ(page->tile(Game::AbcWriteCapital, 2).fileName(), "progress_tile.png");
    EXPECT_EQ(page->tileCount(Game::AbcWriteCapital, 2).string(), "");
    EXPECT_EQ(page->tile(Game::AbcWriteSmall, 13).fileName(), "progress_tile_traced.png");
    EXPECT_EQ(page->tile(Game::AbcWriteSmall, 1).fileName(), "progress_tile.png");
    for (int n = 1; n <= ProgressPage::kLetters; ++n)
        EXPECT_EQ(page->wrongMark(n).isVisible(), n == 9 || n == 4 || n == 2) << n;

    for (int i = 0; i < kGameCount; ++i) {
        const GameRow& row = gameRows()[i];
        EXPECT_EQ(page->gameName(row.number()).string(), row.parentsName);
    }
    EXPECT_EQ(page->gameValue(1).string(), "153");
    EXPECT_EQ(page->gameValue(2).string(), "1");
    EXPECT_EQ(page->gameValue(4).string(), "seen 2 of 26");
    EXPECT_EQ(page->gameValue(7).string(), "1");
    EXPECT_EQ(page->gameValue(10).string(), "1");
    EXPECT_EQ(page->gameValue(9).string(), "0");
}

// The longest texts the page can show: every count at its largest, every letter seen.
struct ProgressPageFull : ProgressPageOpen {
    void play() override {
        std::map<std::string, int> most;
        for (int n = 1; n <= ProgressPage::kLetters; ++n)
            for (const char* key : {"capital_%d", "small_%d", "seen_%d", "wrong_%d"})
                most[engine::format(key, n)] = Progress::kMostCount;
        for (int g = 1; g <= kGameCount; ++g)
            most[engine::format("boards_%d", g)] = Progress::kMostCount;
        Progress::shared().store().setInts(most);
    }
};

// Read across a room: the letters and lines at 28 design points or more, nothing below 20,
// nothing shrunk; every label inside the panel and on the screen; a game's name and count
// never run into each other, nor tiles into their neighbours.
TEST_F(ProgressPageFull, EveryLineIsLargeAndInsideThePanel) {
    EXPECT_EQ(page->gameValue(4).string(), "seen 26 of 26");
    EXPECT_EQ(page->tileCount(Game::AbcWriteSmall, 23).string(), "99+");
    const engine::Rect panel = findByFile(*page, "bg_progress.png")->boundingBox();
    int labels = 0;
    for (const auto& child : page->children()) {
        auto* label = dynamic_cast<engine::Label*>(child.get());
        if (!label || label->string().empty())
            continue;
        ++labels;
        SCOPED_TRACE(label->string());
        EXPECT_GE(label->drawnFontSize(), ProgressPage::kSmallestType);
        if (label->string().size() > 3) {
            EXPECT_GE(label->drawnFontSize(), 28);
        }
        EXPECT_EQ(label->drawnFontSize(), label->fontSize()) << "never shrunk";
        const engine::Vec2 at = label->position();
        const engine::Size text = label->textSize();
        EXPECT_TRUE(panel.contains({at.x - text.width / 2, at.y - text.height / 2}) &&
                    panel.contains({at.x + text.width / 2, at.y + text.height / 2}));
        const engine::Vec2 left = page->convertToWorldSpace({at.x - text.width / 2, at.y});
        const engine::Vec2 right = page->convertToWorldSpace({at.x + text.width / 2, at.y});
        EXPECT_GE(left.x, 0);
        EXPECT_LE(right.x, 1024);
    }
    EXPECT_GT(labels, 2 * ProgressPage::kLetters + kGameCount);
    for (int number = 1; number <= kGameCount; ++number) {
        const engine::Label& name = page->gameName(number);
        EXPECT_LT(name.textSize().width + page->gameValue(number).textSize().width + 20,
                  name.box().width)
            << name.string();
    }
    for (int n = 1; n <= ProgressPage::kLetters; ++n) {
        const engine::Label& count = page->tileCount(Game::AbcWriteCapital, n);
        EXPECT_LE(count.textSize().width * count.scaleX(),
                  page->tile(Game::AbcWriteCapital, n).contentSize().width);
    }
    for (int n = 1; n < ProgressPage::kLetters; ++n)
        EXPECT_LE(page->tile(Game::AbcWriteCapital, n).boundingBox().maxX(),
                  page->tile(Game::AbcWriteCapital, n + 1).boundingBox().minX());
    EXPECT_LE(page->tile(Game::AbcWriteSmall, 1).boundingBox().maxY(),
              page->tile(Game::AbcWriteCapital, 1).boundingBox().minY());
}

// "Clear progress" asks a check of its own. While it is open the page is deaf; giving up keeps
// the progress, and a right answer clears it at once, tiles and lines too.
TEST_F(ProgressPageOpen, ClearingTheProgressNeedsASecondCheck) {
    tapOnPage("btn_clear_progress.png");
    PopUpScene* check = clearCheck();
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(page->isClearCheckOpen());
    EXPECT_GT(check->localZOrder(), page->localZOrder());
    EXPECT_FALSE(IsPopUpScene) << "the title's own check stays closed";

    tap(centreOf(*findByFile(*check, "close_button.png")));
    EXPECT_EQ(clearCheck(), nullptr);
    EXPECT_FALSE(page->isClearCheckOpen());
    EXPECT_EQ(Progress::shared().timesTraced(Game::AbcWriteCapital, 1), 3);
    EXPECT_FALSE(IsCheckAns);

    seconds(0.3); // the clear button's bounce is over
    tapOnPage("btn_clear_progress.png");
    check = clearCheck();
    ASSERT_NE(check, nullptr);
    answerRight(*check);
    EXPECT_EQ(Progress::shared().timesTraced(Game::AbcWriteCapital, 1), 0);
    EXPECT_EQ(Progress::shared().gameCount(Game::CarRide, ProgressCount::Boards), 0);
    EXPECT_EQ(page->tile(Game::AbcWriteCapital, 1).fileName(), "progress_tile.png");
    EXPECT_EQ(page->gameValue(4).string(), "seen 0 of 26");
    EXPECT_FALSE(page->wrongMark(9).isVisible());
    EXPECT_FALSE(page->isClearCheckOpen());
    EXPECT_FALSE(IsCheckAns) << "the title does not open a second page";
    seconds(0.1);
    EXPECT_EQ(clearCheck(), nullptr);

    tapOnPage("close_button.png");
    EXPECT_EQ(parents->progressLine().string(), "Letters traced: 0 of 52");
}

} // namespace
