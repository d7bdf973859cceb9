/*
 * Checks what finishing a board does to the guide, the leave control and the progress count, and
 * how the completion tune is timed on a running game screen.
 */
#include "KitScreens.h"

#include "kit/BoardEnd.h"
#include "kit/CloseClass.h"
#include "kit/GameTable.h"
#include "kit/Routes.h"
#include "state/GameState.h"
#include "state/Progress.h"

namespace {

using BoardEnd = gametest::KitScreens;

TEST_F(BoardEnd, GuideStepsInFrontTheGamesLeaveControlGoesAndTheBoardCounts) {
    open([] { return createGameScene(Game::FindPictures); });
    auto guide = engine::Node::create();
    screen().addChild(guide, 50);
    finishBoard(*guide, Game::FindPictures);
    EXPECT_EQ(guide->localZOrder(), kGuideInFrontZOrder);
    ASSERT_TRUE(Close3.lock());
    // Scale zero switches the leave overlay off without removing it.
    EXPECT_EQ(Close3.lock()->scale(), 0);
    EXPECT_EQ(Progress::shared().boardsFinished(Game::FindPictures), 1);
    EXPECT_EQ(Progress::shared().boardsFinished(Game::TouchLetter), 0);
}

TEST_F(BoardEnd, CompletionTuneWaitsPlaysItsStepAndKeepsTheLayerBusy) {
    open([] { return createGameScene(Game::CardMatch); });
    const double start = now();
    playCompletionTune(screen(), 1.5f, 9.0f);
    seconds(6);
    // Sounds start on frame ticks, so the time may be off by up to a frame and a half.
    EXPECT_NEAR(playedAt("Alphabet_write_completion.mp3"), start + 1.5, 1.5 * gametest::kFrame);
    EXPECT_NEAR(timeOfLast("effect", {{"op", "stop"}}), start + 5.0, 1.5 * gametest::kFrame);
    // The tune has stopped by 6 s, yet one action still runs; it is gone by 14.6 s.
    EXPECT_EQ(screen().numberOfRunningActions(), 1u);
    seconds(8.6);
    EXPECT_EQ(screen().numberOfRunningActions(), 0u);
    EXPECT_EQ(plays("Alphabet_write_completion.mp3"), 1u);
}

} // namespace
