// The runner: sets up assets, the event log, audio and a renderer, starts the first scene and
// plays a script or the window's own input. See Runner.h.
#include "Runner.h"

#include "AssetCheck.h"
#include "Inspector.h"
#include "Monkey.h"
#include "PlayScript.h"
#include "RunnerOptions.h"
#include "ScriptPlayer.h"
#include "SoundDevice.h"
#include "StartScene.h"

#include "state/Progress.h"

#include <engine/Application.h>
#include <engine/Audio.h>
#include <engine/Display.h>
#include <engine/EventLog.h>
#include <engine/FrameClock.h>
#include <engine/Image.h>
#include <engine/Log.h>
#include <engine/Random.h>
#include <engine/Settings.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <thread>

namespace runner {
namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// Headless frames: as fast as the machine goes, drawing only when a frame is needed.
class HeadlessPump : public FramePump {
public:
    HeadlessPump(engine::Application& app, FrameStatsWriter& stats, bool drawEveryFrame)
        : app_(app), stats_(stats), drawEveryFrame_(drawEveryFrame) {}

    int frame(int) override {
        const double t = app_.timeSeconds();
        const auto start = Clock::now();
        app_.tick();
        const double updateMs = millisecondsSince(start);
        double drawMs = 0;
        engine::RenderStats drawn;
        drawnCurrent_ = false;
        if (drawEveryFrame_) {
            const auto drawStart = Clock::now();
            app_.drawFrame();
            drawMs = millisecondsSince(drawStart);
            drawn = app_.renderer()->stats();
            drawnCurrent_ = true;
        }
        stats_.write(app_.frameCount(), t, updateMs, drawMs, 0, drawn);
        return 1;
    }

    void mark(const std::string& name) override { stats_.mark(name); }

    void prepareShot() override {
        if (!drawnCurrent_)
            app_.drawFrame();
        drawnCurrent_ = true;
    }

private:
    engine::Application& app_;
    FrameStatsWriter& stats_;
    bool drawEveryFrame_;
    bool drawnCurrent_ = false;
};

/// Window frames in real time: the window's input, the ticks the wall clock says are due (so a
/// slow machine draws fewer frames, not slower play), one frame drawn and shown.
class WindowPump : public FramePump {
public:
    WindowPump(engine::Application& app, engine::Window& window, FrameStatsWriter& stats)
        : app_(app), window_(window), stats_(stats), clock_(secondsNow()) {}

    int frame(int mostTicks) override {
        for (const engine::WindowEvent& event : window_.pollEvents())
            handle(event);
        int ticks = 0;
        while ((ticks = clock_.take(secondsNow(), mostTicks)) == 0)
            std::this_thread::sleep_until(
                Clock::time_point(std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double>(clock_.nextDueSeconds()))));
        const double t = app_.timeSeconds();
        const auto start = Clock::now();
        app_.advanceFrames(ticks);
        const double updateMs = millisecondsSince(start);
        const auto drawStart = Clock::now();
        app_.drawFrame();
        const double drawMs = millisecondsSince(drawStart);
        const engine::RenderStats drawn = window_.renderer().stats();
        const auto presentStart = Clock::now();
        window_.present();
        stats_.write(app_.frameCount(), t, updateMs, drawMs, millisecondsSince(presentStart),
                     drawn);
        return ticks;
    }

    void prepareShot() override {}
    bool quitRequested() const override { return quit_; }
    void mark(const std::string& name) override { stats_.mark(name); }

    /// Plays until the window is closed.
    void run() {
        while (!quit_)
            frame(engine::FrameClock::kMostTicksPerFrame);
    }

private:
    void handle(const engine::WindowEvent& event) {
        switch (event.kind) {
        case engine::WindowEvent::Kind::Touch:
            app_.injectTouch(event.phase, event.location, event.touchId);
            break;
        case engine::WindowEvent::Kind::BackKey:
            if (backKeyQuits())
                quit_ = true;
            else
                app_.injectBackKey();
            break;
        case engine::WindowEvent::Kind::Background:
            if (!app_.isInBackground())
                app_.enterBackground();
            break;
        case engine::WindowEvent::Kind::Foreground:
            if (app_.isInBackground())
                app_.enterForeground();
            break;
        case engine::WindowEvent::Kind::Quit:
            quit_ = true;
            break;
        }
    }

    static double secondsNow() {
        return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    }

    engine::Application& app_;
    engine::Window& window_;
    FrameStatsWriter& stats_;
    engine::FrameClock clock_;
    bool quit_ = false;
};

/// The design size the game picks for the window (a square one counts as tall): the window
/// and the renderer must cover the same.
engine::Size designSizeFor(const RunnerOptions& o) {
    return o.windowWidth > o.windowHeight ? engine::Size{1024, 768} : engine::Size{768, 1024};
}

int play(const RunnerOptions& o) {
    const std::string assets = o.assets.empty() ? defaultAssetRoot() : o.assets;
    if (const std::string problem = o.demo ? "" : missingKitProblem(assets); !problem.empty()) {
        std::cerr << "ilvora: " << problem << "\n";
        if (o.mode == RunnerOptions::Mode::Window)
            engine::showErrorBox("Ilvora ABC", problem);
        return 1;
    }
    ParsedScript script;
    if (!o.script.empty()) {
        script = parseScriptFile(o.script);
        if (!script.error.empty()) {
            std::cerr << "ilvora: " << o.script << ": " << script.error << "\n";
            return 1;
        }
    }
    for (const std::string& file : {o.events, o.frameStats}) {
        std::error_code ec;
        if (!file.empty() && std::filesystem::path(file).has_parent_path())
            std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    }
    if (!o.events.empty() && !engine::EventLog::shared().openFile(o.events)) {
        std::cerr << "ilvora: cannot write the event log " << o.events << "\n";
        return 1;
    }
    FrameStatsWriter stats(o.frameStats);
    if (stats.failed()) {
        std::cerr << "ilvora: cannot write frame statistics to " << o.frameStats << "\n";
        return 1;
    }
    engine::setLogPrinting(o.verbose);
    const bool headless = o.mode == RunnerOptions::Mode::Headless;
    engine::seedRandom(o.seed     ? *o.seed
                       : headless ? 0u
                                  : static_cast<std::uint32_t>(std::random_device{}()));
    engine::PictureCache::shared().setAssetRoot(assets);
    // A scripted or monkey session replays the same whatever the child did before, and
    // leaves the child's own progress alone, unless the script is there to check it.
    Progress::shared().keepOnDevice(o.keepProgress || (o.script.empty() && !o.monkey));
    if (!o.script.empty() || o.monkey)
        engine::Settings::shared().setWriting(engine::Settings::Writing::InMemory);

    const engine::Size design = designSizeFor(o);
    if (headless) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1); // real decoding and mixing, no speakers
        // No window to ask: a replay stops on SIGTERM or Ctrl-C as any command does, instead of
        // SDL turning the signal into a quit event nobody reads.
        ::setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
        engine::Audio::shared().setSimulatedTime(true);
    }
    std::string error;
    {
        engine::Application app(design);
        std::unique_ptr<engine::Renderer> offscreen;
        std::unique_ptr<engine::Window> window;
        if (headless) {
            offscreen = engine::createSoftwareRenderer(o.windowWidth, o.windowHeight, design);
            app.setRenderer(offscreen.get(), false);
        } else {
            window = engine::Window::open("IlvoraAbc", o.windowWidth, o.windowHeight, design);
            if (!window) {
                std::cerr << "ilvora: no window could be opened (try --headless)\n";
                engine::EventLog::shared().closeFile(); // nothing has played yet
                return 1;
            }
            app.setRenderer(&window->renderer(), false);
            if (!o.verbose)
                quietenSoundLibrary();
            openSoundDevice(std::cerr);
        }
        // The first scene may start its music as it is made: watch from before.
        std::optional<ScriptExpectations> expectations;
        if (!o.script.empty())
            expectations.emplace();
        startScene(app, o.demo, {float(o.windowWidth), float(o.windowHeight)});

        if (headless && o.monkey) {
            HeadlessPump pump(app, stats, o.drawEveryFrame);
            const MonkeyReport report = playMonkey(app, pump, o.monkey, o.seed ? *o.seed + 1 : 1);
            std::cout << describeMonkeyRun(report) << "\n";
            if (!monkeyRunPassed(report))
                error = "the monkey's run did not play what it planned or missed a screen";
        } else if (headless) {
            HeadlessPump pump(app, stats, o.drawEveryFrame);
            error = playScript(script, app, pump, o.shots, *expectations);
        } else {
            WindowPump pump(app, *window, stats);
            if (expectations)
                error = playScript(script, app, pump, o.shots, *expectations);
            else
                pump.run();
        }
    }
    engine::Audio::shared().shutdown();
    const bool logWritten = engine::EventLog::shared().closeFile();
    const bool statsWritten = stats.close();
    engine::setLogPrinting(false);
    if (!error.empty()) {
        std::cerr << "ilvora: " << (o.monkey ? "monkey" : o.script) << ": " << error << "\n";
        return 1;
    }
    // What was played is no use to anyone if its record did not reach the disk.
    if (!logWritten || !statsWritten) {
        std::cerr << "ilvora: cannot write "
                  << (logWritten ? "frame statistics to " : "the event log ")
                  << (logWritten ? o.frameStats : o.events) << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int runMain(const std::vector<std::string>& args) {
    const ParsedOptions parsed = parseOptions(args);
    if (parsed.help) {
        std::cout << usageText();
        return 0;
    }
    if (!parsed.error.empty()) {
        std::cerr << "ilvora: " << parsed.error << "\n" << usageText();
        return 2;
    }
    const RunnerOptions& o = parsed.options;
    switch (o.mode) {
    case RunnerOptions::Mode::CheckAssets:
        return checkAssets(o.target, std::cout);
    case RunnerOptions::Mode::Inspect:
        return inspectAsset(o, std::cout);
    case RunnerOptions::Mode::Window:
    case RunnerOptions::Mode::Headless:
        break;
    }
    return play(o);
}

} // namespace runner
