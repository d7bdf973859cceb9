// Every screen's background fills the whole window once its layer has been squeezed to 0.85
// and the picture widened back: a picture too narrow leaves black bands at the sides.
#include "KitScreens.h"

#include "games/tracing/AbcWriteCapital.h"
#include "games/tracing/AbcWriteSmall.h"
#include "screens/LavelScreen.h"
#include "screens/MainScene.h"
#include "screens/SelectLetter.h"
#include "screens/SelectLetterCapital.h"
#include "screens/SelectLetterSmall.h"
#include "state/GameState.h"

#include <algorithm>

namespace {

using gametest::KitScreens;

struct ScreenBackgrounds : KitScreens {
    /// The window area `file` covers on the running screen, as (left, bottom, right, top).
    engine::Rect shownArea(const std::string& file) const {
        const engine::Node& picture = node(file);
        const engine::Size size = picture.contentSize();
        // Start values lie far outside the window, so the first corner replaces all four of them.
        float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
        // Each corner goes through the node's whole chain of scales, so the squeeze of the layer
        // and the widening of the picture are both in the result.
        for (const engine::Vec2 corner :
             {engine::Vec2{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}}) {
            const engine::Vec2 at = picture.convertToWorldSpace(corner);
            left = std::min(left, at.x);
            right = std::max(right, at.x);
            bottom = std::min(bottom, at.y);
            top = std::max(top, at.y);
        }
        // A Rect is built from origin and size, so right and top go in as width and height: left
        // -10 and right 1034 give a width of 1044, and maxX() gives 1034 back.
        return {{left, bottom}, {right - left, top - bottom}};
    }
    void expectFillsTheWindow(const std::string& file) const {
        SCOPED_TRACE(file);
        const engine::Rect area = shownArea(file);
        // The window is 1024 by 768, with half a unit of slack for float rounding. A centred
        // picture 1024 wide, squeezed to 0.85 and not widened back, would span 870.4 and start at
        // 76.8, which fails here.
        EXPECT_LE(area.minX(), 0.5f);
        EXPECT_GE(area.maxX(), 1023.5f);
        EXPECT_LE(area.minY(), 0.5f);
        EXPECT_GE(area.maxY(), 767.5f);
    }
};

TEST_F(ScreenBackgrounds, FillTheWindowOnEveryScreen) {
    const struct {
        const char* screen;
        engine::ScenePtr (*create)();
        const char* background;
    } screens[] = {
        {"title", &MainScene::createScene, "bg_default.png"},
        {"capital picker", &SelectLetterCapital::createScene,
         "bg_aplphabet_pictures_letter_select.png"},
        {"small picker", &SelectLetterSmall::createScene,
         "bg_aplphabet_pictures_letter_select.png"},
        {"alphabet picker", &SelectLetter::createScene, "bg_aplphabet_pictures_letter_select.png"},
        {"loading", &LavelScreen::createScene, "loading_bg.png"},
        {"capital tracing", &AbcWriteCapital::createScene, "bg_abc_write_3.png"},
        {"small tracing", &AbcWriteSmall::createScene, "bg_abc_write_3.png"},
    };
    // Set before the first screen is created, so no result depends on a letter left over from an
    // earlier test.
    whichCapitalLetter = whichSmallLetter = 1;
    for (const auto& s : screens) {
        SCOPED_TRACE(s.screen);
        open(s.create);
        expectFillsTheWindow(s.background);
    }
}

TEST_F(ScreenBackgrounds, TheWorldMapSkiesFillTheWindowByDayAndByNight) {
    open(&LavelScreen::createScene);
    // Most of the loading time passes in one go, then single frames until the world disc exists;
    // the skies are looked up only after that.
    seconds(3.9);
    while (!app->findNodeByName("worldDisc"))
        app->tick();
    expectFillsTheWindow("world_sky_bg_day.png");
    expectFillsTheWindow("world_sky_bg_night.png");
}

} // namespace
