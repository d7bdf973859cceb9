// The runner end to end: a headless script against the demo scene writes a screenshot, a
// tree dump and an event log, and bad scripts fail naming their line.
#include "AssetCheck.h"
#include "Monkey.h"
#include "Runner.h"
#include "TempDir.h"

#include <engine/Image.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class HeadlessRunTest : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text) {
        return temp_.write(name, text);
    }

    // Plays a script against the demo scene and returns the exit status. The same script, event
    // and shot paths are used each time, so a test that calls it twice has to read the events of
    // one run before starting the next.
    int run(const std::string& script, std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--headless", "--demo",
                                      "--script",   write("s.txt", script),
                                      "--events",   (dir_ / "events.jsonl").string(),
                                      "--shots",    (dir_ / "shots").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return runner::runMain(args);
    }

    // Reads one JSON value from each line. A file that does not exist gives an empty list, and a
    // line that is not JSON throws and so fails the test.
    std::vector<nlohmann::json> events(const char* file = "events.jsonl") const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(dir_ / file);
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    TempDir temp_{"headless"};
    const fs::path& dir_ = temp_.path();
};

TEST_F(HeadlessRunTest, ScriptWritesShotTreeAndEvents) {
    // The half second lets the demo start before the tap, and the six-second wait is long enough
    // for it to move on to its night scene, which the scene list below depends on.
    ASSERT_EQ(run("wait 0.5\ntap 200 560\nshot first\ntree first\nwait 6\nshot night\n",
                  {"--window", "640x480", "--seed", "7"}),
              0);

    const auto shot = engine::loadImageFile((dir_ / "shots" / "first.png").string());
    ASSERT_TRUE(shot);
    // The shot has the size given to --window.
    EXPECT_EQ(shot->width, 640);
    EXPECT_EQ(shot->height, 480);
    EXPECT_TRUE(fs::exists(dir_ / "shots" / "night.png"));

    std::ifstream treeFile(dir_ / "shots" / "first.json");
    const auto tree = nlohmann::json::parse(treeFile);
    for (const char* key : {"type", "tag", "name", "file", "x", "y", "z", "sx", "sy", "rotation",
                            "opacity", "visible", "actions", "box", "children"})
        EXPECT_TRUE(tree.contains(key)) << key;
    // The root of the dump is the scene itself, and its layer is the first child.
    EXPECT_EQ(tree["children"][0]["type"], "DemoLayer");

    std::set<std::string> kinds;
    std::vector<std::string> scenes;
    double lastTime = 0;
    for (const auto& line : events()) {
        kinds.insert(line["ev"].get<std::string>());
        // Times may repeat, since several events can fall in one frame, but they may not go back.
        EXPECT_GE(line["t"].get<double>(), lastTime);
        lastTime = line["t"].get<double>();
        if (line["ev"] == "scene")
            scenes.push_back(line["name"]);
        if (line["ev"] == "touch" && line["phase"] == "down") {
            // The log holds the x written in the script, 200, although the window is only 640
            // wide.
            EXPECT_EQ(line["x"], 200);
            EXPECT_EQ(line["id"], 0);
        }
    }
    // These kinds are the least that must appear; others do no harm.
    for (const char* kind : {"scene", "touch", "music", "effect", "asset", "log"})
        EXPECT_TRUE(kinds.count(kind)) << kind;
    EXPECT_EQ(scenes, (std::vector<std::string>{"DemoLayer", "DemoNightLayer"}));
}

// The log always goes to the event log; standard output hears it only with --verbose.
TEST_F(HeadlessRunTest, LogLinesArePrintedOnlyWhenVerbose) {
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "verbose" : "quiet");
        testing::internal::CaptureStdout();
        const int status =
            run("wait 0.5\ntap 200 560\nwait 0.5\n",
                verbose ? std::vector<std::string>{"--verbose"} : std::vector<std::string>{});
        // The capture is ended before the first assertion that can leave the test, so it does not
        // stay switched on after a failure.
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(status, 0);
        std::string logged;
        for (const auto& line : events())
            if (line["ev"] == "log")
                logged += line["text"].get<std::string>() + "\n";
        // Without this, a run that logged nothing would pass both the quiet and the verbose case.
        ASSERT_FALSE(logged.empty());
        // The whole output is compared, so the verbose run may print nothing besides its log
        // lines. It also relies on the second run replacing the event file instead of adding to
        // it.
        EXPECT_EQ(out, verbose ? logged : "");
    }
}

// A mark labels the frame after it in the frame statistics, once; `./run frames` splits a
// session into screens and scene changes by them.
TEST_F(HeadlessRunTest, MarksLabelTheNextFrameOfTheStatistics) {
    const std::string stats = (dir_ / "frames.jsonl").string();
    ASSERT_EQ(run("frames 2\nmark title\nframes 3\nmark change:night\nmark night\nframes 1\n",
                  {"--frame-stats", stats}),
              0);
    std::vector<std::string> marks;
    for (const auto& line : events("frames.jsonl"))
        marks.push_back(line.value("mark", ""));
    EXPECT_EQ(marks, (std::vector<std::string>{"", "", "title", "", "", "night"}));
}

TEST_F(HeadlessRunTest, BadScriptLineFailsBeforePlaying) {
    // The first line is valid, so a missing event file shows that the whole script is checked
    // before any of it is played.
    EXPECT_EQ(run("wait 1\ntap here\n"), 1);
    EXPECT_FALSE(fs::exists(dir_ / "events.jsonl"));
}

TEST_F(HeadlessRunTest, AnExpectationThatFailsExitsWithOne) {
    // The two scripts differ only in the scene name, so the passing one shows that the failure
    // comes from the expectation.
    EXPECT_EQ(run("wait 0.5\nexpect scene DemoLayer\n"), 0);
    EXPECT_EQ(run("wait 0.5\nexpect scene MainScene\n"), 1);
}

TEST_F(HeadlessRunTest, ShotWithoutShotsDirectoryFails) {
    // The arguments are put together by hand because the run helper always passes a shots
    // directory.
    const std::vector<std::string> args{"--headless", "--demo", "--script",
                                        write("s.txt", "wait 0.1\nshot x\n")};
    EXPECT_EQ(runner::runMain(args), 1);
}

// A run that could not write what it was asked for, or read its script, exits 1 with one line
// naming the file, never 0 with a cut-short record. /dev/full stands in for a full disk.
TEST_F(HeadlessRunTest, EveryFileItCannotWriteOrReadFailsTheRun) {
    const std::string wait = write("wait.txt", "wait 0.1\n");
    const std::string script = write("s.txt", "wait 0.1\nshot first\ntree first\n");
    fs::create_directories(dir_ / "full");
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string named;
        std::function<void()> make;
    } cases[] = {
        {"event log", {"--script", wait, "--events", "/dev/full"}, "/dev/full", {}},
        {"frame stats", {"--script", wait, "--frame-stats", "/dev/full"}, "/dev/full", {}},
        {"shot",
         {"--script", script, "--shots", (dir_ / "full").string()},
         "first.png",
         [&] { fs::create_symlink("/dev/full", dir_ / "full" / "first.png"); }},
        {"tree",
         {"--script", script, "--shots", (dir_ / "full").string()},
         "first.json",
         [&] {
             fs::remove(dir_ / "full" / "first.png");
             fs::create_symlink("/dev/full", dir_ / "full" / "first.json");
         }},
        {"script is a directory", {"--script", dir_.string()}, dir_.string(), {}},
        {"script is a fifo", {"--script", (dir_ / "fifo").string()}, "fifo", {}},
        {"no script", {"--script", (dir_ / "none.txt").string()}, "none.txt", {}},
    };
    for (const auto& c : cases) {
        if (c.make)
            c.make();
        std::vector<std::string> args{"--headless", "--demo"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        testing::internal::CaptureStderr();
        const int status = runner::runMain(args);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1) << c.what;
        EXPECT_NE(said.find(c.named), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what << ": " << said;
    }
}

TEST_F(HeadlessRunTest, ASquareWindowShowsTheGameEdgeToEdge) {
    if (!fs::exists(runner::defaultAssetRoot() + "/bg_default.png"))
        GTEST_SKIP() << "the asset kit is not built";
    // A square window gets the tall design size; drawn for the wide one, the title screen
    // would leave the right-hand quarter black.
    ASSERT_EQ(runner::runMain({"--headless", "--window", "600x600", "--script",
                               write("s.txt", "wait 0.5\nshot square\n"), "--shots",
                               (dir_ / "shots").string()}),
              0);
    const auto shot = engine::loadImageFile((dir_ / "shots" / "square.png").string());
    ASSERT_TRUE(shot);
    for (int y : {100, 300, 500})
        EXPECT_NE(shot->pixel(590, y) & 0xffffff00u, 0u) << "black at the right edge, y " << y;
}

// A short monkey run plays exactly the frames it planned, reaches every screen on the way,
// asks for no asset the kit lacks and, seeded alike, plays the same session twice (each run a fresh
// process, as a bug report would replay it).
TEST_F(HeadlessRunTest, TheMonkeyReachesEveryScreenAndReplaysBySeed) {
    if (!fs::exists(runner::defaultAssetRoot() + "/bg_default.png"))
        GTEST_SKIP() << "the asset kit is not built";
    std::vector<std::string> logs;
    for (const char* name : {"first", "second"}) {
        const fs::path events = dir_ / (std::string(name) + ".jsonl");
        const fs::path said = dir_ / (std::string(name) + ".txt");
        const std::string command = std::string(ILVORA_RUNNER) +
                                    " --headless --monkey 3000 --seed 11 --events " +
                                    events.string() + " > " + said.string() + " 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream report(said);
        const std::string text{std::istreambuf_iterator<char>(report),
                               std::istreambuf_iterator<char>()};
        EXPECT_NE(
            text.find("reached " + std::to_string(runner::monkeyScreens().size()) + " screens"),
            std::string::npos);
        std::ifstream in(events);
        logs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The kit holds every asset the game names: a missing one means a screen was built
        // on a letter or a number it can never have.
        EXPECT_EQ(logs.back().find("\"missing\":true"), std::string::npos);
    }
    EXPECT_TRUE(logs[0] == logs[1]) << "the two replays differ";
}

} // namespace
