#include "KitScreens.h"

#include "kit/CloseClass.h"
#include "kit/GameTable.h"
#include "kit/Routes.h"

namespace {

using gametest::KitScreens;

using GameTable = KitScreens;

// Each game opens as its class, with its leave control at z-order 111 of its own layer and
// kept in the game's slot, where the game will later switch it off.
TEST_F(GameTable, EveryGameOpensWithItsLeaveControlInItsSlot) {
    for (int i = 0; i < kGameCount; ++i) {
        const GameRow& row = gameRows()[i];
        SCOPED_TRACE(row.className);
        EXPECT_EQ(row.number(), i + 1);
        EXPECT_EQ(&gameRow(row.game), &row);
        EXPECT_EQ(gameRowNumbered(row.number()), &row);
        open([&row] { return createGameScene(row.game); });
        EXPECT_EQ(screenName(), row.className);
        const std::shared_ptr<CloseClass> control = row.leaveControl->lock();
        ASSERT_TRUE(control);
        EXPECT_EQ(control->parent(), &screen());
        EXPECT_EQ(control->localZOrder(), CloseClass::kZOrder);
    }
    EXPECT_EQ(gameRowNumbered(0), nullptr);
    EXPECT_EQ(gameRowNumbered(kGameCount + 1), nullptr);
}

TEST_F(GameTable, AStationOpensTheGamesPickerWhereItHasOne) {
    const struct {
        Game game;
        const char* opens;
    } cases[] = {
        {Game::AbcWriteCapital, "SelectLetterCapital"},
        {Game::AbcWriteSmall, "SelectLetterSmall"},
        {Game::AlphabetPictures, "SelectLetter"},
        {Game::CarRide, "CarRide"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opens);
        open([&c] { return createStationScene(c.game); });
        EXPECT_EQ(screenName(), c.opens);
    }
}

} // namespace
