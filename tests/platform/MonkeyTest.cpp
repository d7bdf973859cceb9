// Random play in-process, for runs that must start from a state no command line sets up.
#include "Monkey.h"
#include "AssetCheck.h"
#include "StartScene.h"
#include "TestNames.h"
#include "TickPump.h"

#include "state/GameState.h"
#include "state/Progress.h"

#include <engine/Application.h>
#include <engine/Audio.h>
#include <engine/Director.h>
#include <engine/Image.h>
#include <engine/Random.h>
#include <engine/Settings.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>

namespace {

// Runs where the parents' page was once lost: a right answer must open it.
struct CheckRun {
    const char* what;
    std::uint32_t gameSeed, monkeySeed;
    /// Seconds the check's keys rest from the start, as if a child had just mashed them.
    double restSeconds;
};

void PrintTo(const CheckRun& run, std::ostream* out) {
    *out << run.what;
}

class MonkeyTest : public ::testing::TestWithParam<CheckRun> {};

TEST_P(MonkeyTest, OpensTheParentsPage) {
    if (!std::filesystem::exists(runner::defaultAssetRoot() + "/bg_default.png"))
        GTEST_SKIP() << "the asset kit is not built";
    const CheckRun& run = GetParam();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Audio::shared().setSimulatedTime(true);
    engine::PictureCache::shared().setAssetRoot(runner::defaultAssetRoot());
    engine::seedRandom(run.gameSeed);
    resetGameState();
    // As the runner's monkey, leaving the device alone.
    Progress::shared().keepOnDevice(false);
    engine::Settings::shared().setWriting(engine::Settings::Writing::InMemory);
    runner::MonkeyReport report;
    {
        engine::Application app({1024, 768});
        runner::startScene(app, false, {1024, 768});
        if (run.restSeconds > 0) {
            CheckWrongAnswers = 3;
            CheckRestUntil = engine::Director::shared().elapsedSeconds() + run.restSeconds;
        }
        TickPump pump(app);
        report = runner::playMonkey(app, pump, 3000, run.monkeySeed);
    }
    engine::Audio::shared().shutdown();
    resetGameState();
    EXPECT_TRUE(report.reached.count("PopUpScene")) << run.what;
    EXPECT_TRUE(report.reached.count("SoundSetting")) << run.what << "\n"
                                                      << runner::describeMonkeyRun(report);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, MonkeyTest,
    ::testing::Values(
        // The keys rest longer than the whole run would last unless the monkey waits.
        CheckRun{"keys resting from the start", 11, 12, 600},
        // The monkey was about to move on when it answered right (ilvora --seed 22).
        CheckRun{"a right answer as the monkey moves on", 22, 23, 0}),
    [](const ::testing::TestParamInfo<CheckRun>& info) { return testNameOf(info.param.what); });

} // namespace
