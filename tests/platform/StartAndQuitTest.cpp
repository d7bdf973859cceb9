// What a desktop player meets starting and leaving: a folder without the kit stops the runner
// with one line naming it, a machine without sound says so once and plays silent, and Escape
// on the title screen quits.
#include "AssetCheck.h"
#include "Runner.h"
#include "SoundDevice.h"
#include "StartScene.h"
#include "TempDir.h"

#include "state/GameState.h"

#include <engine/Application.h>
#include <engine/Audio.h>
#include <engine/Director.h>
#include <engine/Image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

bool hasDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

TEST(MissingKit, OneLineNamesTheFolderUnlessSomethingListedIsThere) {
    TempDir temp("missing-kit");
    const std::string manifest = temp.write("manifest/pictures.txt", "bg.png\nbtn_%d.png 1..3\n");
    const std::string file = temp.write("a-file", "");
    temp.write("empty/.pictures.stamp", "");
    temp.write("other/readme.txt", "");
    temp.write("half/btn_2.png", "");
    const std::string dir = temp.path().string(), manifestDir = dir + "/manifest";
    struct Case {
        std::string folder, problem;
    };
    for (const Case& c : {
             Case{dir + "/no/such/folder",
                  "no asset kit at " + dir + "/no/such/folder: there is no such folder"},
             Case{file, "no asset kit at " + file + ": it is not a folder"},
             Case{dir + "/empty", "no asset kit in " + dir +
                                      "/empty: none of the 4 files the game loads is there "
                                      "(--check-assets lists them)"},
             Case{dir + "/other", "no asset kit in " + dir +
                                      "/other: none of the 4 files the game loads is there "
                                      "(--check-assets lists them)"},
             Case{dir + "/half", ""},
         })
        EXPECT_EQ(runner::missingKitProblem(c.folder, manifestDir), c.problem) << c.folder;
    // Without the list the runner cannot tell, and lets the game warn file by file.
    EXPECT_EQ(runner::missingKitProblem(dir + "/empty", dir + "/no-manifest"), "");
}

TEST(MissingKit, TheRunnerStopsBeforePlayingWithOneLine) {
    TempDir temp("missing-kit-run");
    const std::string events = (temp.path() / "events.jsonl").string();
    const std::string script = temp.write("s.txt", "wait 1\n");
    std::vector<std::vector<std::string>> runs = {
        {"--headless", "--script", script, "--events", events, "--assets", "/no/such/folder"},
        {"--headless", "--monkey", "10", "--assets", temp.path().string()}};
    // Without a display the message box gives up at once; with one it would wait for a click.
    if (!hasDisplay())
        runs.push_back({"--assets", "/no/such/folder"});
    for (const auto& args : runs) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = runner::runMain(args);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1) << args.back();
        EXPECT_EQ(out, "");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.rfind("ilvora: no asset kit ", 0), 0u) << err;
        EXPECT_NE(err.find(args.back()), std::string::npos) << err;
    }
    EXPECT_FALSE(std::filesystem::exists(events)) << "nothing was played";
}

TEST(NoSound, OneLineAndTheGamePlaysSilent) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string kept = before ? before : "";
    runner::quietenSoundLibrary();
    // alsa: the driver SDL picks on a desktop with no sound server, which printed eight lines
    // of its library's errors on a machine without a sound card.
    for (const char* driver : {"alsa", "no-such-driver"}) {
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        engine::Audio::shared().shutdown();
        std::ostringstream said;
        testing::internal::CaptureStderr();
        const bool opened = runner::openSoundDevice(said);
        const int effect = engine::Audio::shared().playEffect("btn.mp3");
        const std::string err = testing::internal::GetCapturedStderr();
        engine::Audio::shared().shutdown();
        if (opened) {
            EXPECT_EQ(said.str(), "");
            continue; // this machine has sound there
        }
        EXPECT_EQ(said.str(), "ilvora: no sound device could be opened, so the game plays silent "
                              "(--verbose says why)\n");
        EXPECT_EQ(err, "") << driver;
        EXPECT_NE(effect, 0) << "effects still get their ids";
    }
    if (before)
        ::setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
    else
        ::unsetenv("SDL_AUDIODRIVER");
}

struct BackKeyOnDesktop : ::testing::Test {
    void SetUp() override {
        if (!std::filesystem::exists(runner::defaultAssetRoot() + "/bg_default.png"))
            GTEST_SKIP() << "the asset kit is not built";
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::Audio::shared().setSimulatedTime(true);
        engine::PictureCache::shared().setAssetRoot(runner::defaultAssetRoot());
        resetGameState();
        app = std::make_unique<engine::Application>(engine::Size{1024, 768});
        runner::startScene(*app, false, {1280, 800});
        seconds(1);
    }
    void TearDown() override {
        app.reset();
        engine::Audio::shared().shutdown();
        resetGameState();
    }
    void seconds(double s) {
        for (int frame = 0; frame < s * 60; ++frame)
            app->tick();
    }
    void tap(float x, float y) {
        app->injectTouch(engine::TouchPhase::Began, {x, y});
        app->tick();
        app->injectTouch(engine::TouchPhase::Ended, {x, y});
        app->tick();
    }
    std::unique_ptr<engine::Application> app;
};

TEST_F(BackKeyOnDesktop, QuitsOnTheTitleAloneAndNowhereElse) {
    EXPECT_TRUE(runner::backKeyQuits());
    tap(52, 42); // the parents' button opens the parental check over the title
    seconds(0.5);
    EXPECT_FALSE(runner::backKeyQuits()) << "the parental check is open";
}

TEST_F(BackKeyOnDesktop, NotWhileTheTitleGivesWayToTheWorld) {
    tap(512, 82); // the play button
    EXPECT_FALSE(runner::backKeyQuits()) << "the fade to the world map has begun";
    seconds(1);
    EXPECT_EQ(engine::Director::shared().runningScene()->rootLayerClassName(), "LavelScreen");
    EXPECT_FALSE(runner::backKeyQuits());
}

} // namespace
