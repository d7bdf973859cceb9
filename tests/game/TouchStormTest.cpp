// A child who taps everything at once: on every screen, five fingers land, slide, lift and get
// cancelled at random (on and off the screen), with the back key and trips to the background
// mixed in. Wherever the taps lead, the game keeps a running screen and plays on; under the
// sanitizers this also walks every hand-over between screens with touches still held.
#include "KitScreens.h"

#include "kit/GameTable.h"
#include "kit/Routes.h"
#include "screens/LavelScreen.h"
#include "screens/MainScene.h"
#include "screens/SelectLetter.h"
#include "screens/SelectLetterCapital.h"
#include "screens/SelectLetterSmall.h"

#include "engine/Director.h"

#include <array>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::TouchPhase;
using engine::Vec2;

struct TouchStorm : gametest::KitScreens {
    static constexpr int kFingers = 5;

    // Twenty seconds of frames; each frame may press, slide, lift or cancel a finger.
    void storm(unsigned seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> x(-40, 1064), y(-40, 808), unit(0, 1);
        std::array<bool, kFingers> down{};
        for (int frame = 0; frame < 20 * 60; ++frame) {
            const int finger = static_cast<int>(random() % kFingers);
            const float roll = unit(random);
            const Vec2 at{x(random), y(random)};
            if (!down[finger] && roll < 0.3f) {
                app->injectTouch(TouchPhase::Began, at, finger);
                down[finger] = true;
            } else if (down[finger] && roll < 0.6f) {
                app->injectTouch(TouchPhase::Moved, at, finger);
            } else if (down[finger] && roll < 0.85f) {
                app->injectTouch(TouchPhase::Ended, at, finger);
                down[finger] = false;
            } else if (down[finger] && roll < 0.88f) {
                app->injectTouch(TouchPhase::Cancelled, at, finger);
                down[finger] = false;
            } else if (roll > 0.998f) {
                app->injectBackKey();
            } else if (roll > 0.996f) {
                app->enterBackground();
                app->tick();
                app->enterForeground();
            }
            app->tick();
            ASSERT_TRUE(engine::Director::shared().runningScene()) << "frame " << frame;
        }
        for (int finger = 0; finger < kFingers; ++finger)
            if (down[finger])
                app->injectTouch(TouchPhase::Ended, {512, 384}, finger);
        seconds(10); // whatever was set going finishes
        ASSERT_TRUE(engine::Director::shared().runningScene());
        EXPECT_FALSE(screenName().empty());
    }
};

TEST_F(TouchStorm, NoScreenFallsOverUnderEveryFingerAtOnce) {
    struct Screen {
        std::string name;
        std::function<engine::ScenePtr()> create;
    };
    std::vector<Screen> screens = {
        {"title", &MainScene::createScene},
        {"world map", &LavelScreen::createScene},
        {"capital picker", &SelectLetterCapital::createScene},
        {"small picker", &SelectLetterSmall::createScene},
        {"pictures picker", &SelectLetter::createScene},
    };
    // Every game of the table.
    for (int i = 0; i < kGameCount; ++i) {
        const Game game = gameRows()[i].game;
        screens.push_back({gameRows()[i].className, [game] { return createGameScene(game); }});
    }
    unsigned seed = 1;
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        open(s.create);
        storm(seed++);
    }
}

} // namespace
