#include "KitScreens.h"

#include "kit/CloseClass.h"
#include "kit/GameScreen.h"
#include "kit/GameTable.h"
#include "kit/Routes.h"
#include "state/GameState.h"

#include "engine/AssetManifest.h"
#include "engine/Image.h"

#include <set>
#include <string>

namespace {

using gametest::KitScreens;

using GameTable = KitScreens;

// Every row is complete and its own: each field that names something is set, no two games share
// a name, a slot or a letter, and a clip the row names is one the asset list knows. A new row
// that misses a field fails here.
TEST_F(GameTable, EveryRowIsCompleteAndItsOwn) {
    engine::AssetManifest manifest;
    ASSERT_TRUE(manifest.loadDirectory(ILVORA_ASSET_MANIFEST_DIR));
    std::set<std::string> classNames, parentsNames, boards;
    std::set<const void*> slots, letters;
    for (int i = 0; i < kGameCount; ++i) {
        const GameRow& row = gameRows()[i];
        SCOPED_TRACE(row.className ? row.className : "(no class name)");
        EXPECT_EQ(row.number(), i + 1);
        EXPECT_EQ(&gameRow(row.game), &row);
        EXPECT_EQ(gameRowNumbered(row.number()), &row);
        for (const char* text : {row.className, row.parentsName, row.stationBoard, row.stationClip})
            EXPECT_TRUE(text && *text);
        EXPECT_TRUE(row.createScene);
        EXPECT_TRUE(row.leaveControl);
        EXPECT_TRUE(classNames.insert(row.className).second);
        EXPECT_TRUE(parentsNames.insert(row.parentsName).second);
        EXPECT_TRUE(boards.insert(row.stationBoard).second);
        EXPECT_TRUE(slots.insert(row.leaveControl).second);
        EXPECT_TRUE(manifest.contains(row.stationClip)) << row.stationClip;
        // A picker comes with its name and the letter it sets; a game without one deals its own.
        EXPECT_EQ(row.picker != nullptr, row.pickerClassName != nullptr);
        EXPECT_EQ(row.picker != nullptr, row.letter != nullptr);
        EXPECT_EQ(hasLetterPicker(row.game), row.picker != nullptr);
        if (row.letter) {
            EXPECT_TRUE(letters.insert(row.letter).second);
        }
    }
    EXPECT_EQ(gameRowNumbered(0), nullptr);
    EXPECT_EQ(gameRowNumbered(kGameCount + 1), nullptr);
}

// Each game opens as its class, standing on the kit's GameScreen, with its leave control at
// z-order 111 of its own layer and kept in the game's slot, where the game will later switch it
// off.
TEST_F(GameTable, EveryGameOpensWithItsLeaveControlInItsSlot) {
    for (int i = 0; i < kGameCount; ++i) {
        const GameRow& row = gameRows()[i];
        SCOPED_TRACE(row.className);
        open([&row] { return createGameScene(row.game); });
        EXPECT_EQ(screenName(), row.className);
        EXPECT_NE(dynamic_cast<GameScreen*>(&screen()), nullptr);
        const std::shared_ptr<CloseClass> control = row.leaveControl->lock();
        ASSERT_TRUE(control);
        EXPECT_EQ(control->parent(), &screen());
        EXPECT_EQ(control->localZOrder(), CloseClass::kZOrder);
    }
}

// What a game's row names as its scenery is what its build shows, and once that is decoded
// ahead the build decodes only small pieces itself (its board's letters, toys and cards, less
// than one screenful of pixels in all): the frame that builds it does not wait on decoding.
TEST_F(GameTable, AGamesSceneryIsAllItsBuildHasToDecode) {
    auto& cache = engine::PictureCache::shared();
    for (int i = 0; i < kGameCount; ++i) {
        const GameRow& row = gameRows()[i];
        if (row.scenery.empty())
            continue; // its letter's pictures are named ahead (the tracing games' own test)
        SCOPED_TRACE(row.className);
        open([] { return engine::Scene::create(); });
        cache.clear();
        cache.preload(row.scenery);
        const auto before = cache.counts();
        open([&row] { return createGameScene(row.game); });
        for (const std::string& picture : row.scenery)
            EXPECT_TRUE(cache.contains(picture)) << picture << " is not shown by the build";
        EXPECT_LT(cache.counts().notPreloadedPixels - before.notPreloadedPixels, 1024 * 768)
            << "pixels decoded by the build itself";
    }
}

// A station opens the game's picker where it has one, else the game; the way back from the
// game leads to the same picker, or else the world map.
TEST_F(GameTable, AStationAndTheWayBackLeadThroughTheGamesPicker) {
    for (int i = 0; i < kGameCount; ++i) {
        const GameRow& row = gameRows()[i];
        SCOPED_TRACE(row.className);
        open([&row] { return createStationScene(row.game); });
        EXPECT_EQ(screenName(), row.picker ? row.pickerClassName : row.className);
        open([&row] { return wayBackFrom(row.game); });
        EXPECT_EQ(screenName(), row.picker ? row.pickerClassName : "LavelScreen");
    }
}

} // namespace
