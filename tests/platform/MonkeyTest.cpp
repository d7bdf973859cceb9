// Random play in-process, for runs that must start from a state no command line sets up.
#include "Monkey.h"
#include "AssetCheck.h"
#include "StartScene.h"
#include "TickPump.h"

#include "app/GameState.h"
#include "app/Progress.h"

#include <engine/Application.h>
#include <engine/Audio.h>
#include <engine/Director.h>
#include <engine/Image.h>
#include <engine/Random.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// A child has just mashed the check's keypad, so its keys rest for longer than the whole run
// would last unless the monkey waits: it must still open the parents' page.
TEST(MonkeyTest, WaitsOutARestingCheckToOpenTheParentsPage) {
    if (!std::filesystem::exists(runner::defaultAssetRoot() + "/bg_default.png"))
        GTEST_SKIP() << "the asset kit is not built";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Audio::shared().setSimulatedTime(true);
    engine::PictureCache::shared().setAssetRoot(runner::defaultAssetRoot());
    engine::seedRandom(11);
    resetGameState();
    Progress::shared().keepOnDevice(false); // as the runner's monkey, leaving the device alone
    runner::MonkeyReport report;
    {
        engine::Application app({1024, 768});
        runner::startScene(app, false, {1024, 768});
        CheckWrongAnswers = 3;
        CheckRestUntil = engine::Director::shared().elapsedSeconds() + 600;
        TickPump pump(app);
        report = runner::playMonkey(app, pump, 3000, 12);
    }
    engine::Audio::shared().shutdown();
    resetGameState();
    EXPECT_TRUE(report.reached.count("PopUpScene"));
    EXPECT_TRUE(report.reached.count("SoundSetting")) << runner::describeMonkeyRun(report);
}

} // namespace
