// A running scene with one layer, ticked in exact 1/60 s frames from the game state's start
// values, with the event log captured so that a test can read back what was played, animated
// and called.
#pragma once

#include "EventCapture.h"

#include "kit/VoiceClips.h"
#include "state/GameState.h"
#include "state/Progress.h"

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventLog.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace gametest {

constexpr float kFrame = 1.0f / 60.0f;

/// Runs the tasks posted to the main thread (host answers, the crash library's loading), as
/// the next frame would.
inline void runPostedTasks() {
    engine::Director::shared().tick(0);
}

// Event lookups over the engine tests' capture (lines(ev) gives one event's lines).
struct EventsMixin {
    static std::vector<std::string> events(const std::string& ev) {
        return EventCapture::lines(ev);
    }
    /// Captured lines of event `ev` that contain `part`.
    static std::vector<std::string> events(const std::string& ev, const std::string& part) {
        std::vector<std::string> found;
        for (const std::string& line : events(ev))
            if (line.find(part) != std::string::npos)
                found.push_back(line);
        return found;
    }
    /// How many times the effect `file` was started.
    static size_t plays(const std::string& file) {
        return events("effect", "\"op\":\"play\",\"file\":\"" + file + "\"").size();
    }
    /// `"id":N` of the first play of `file`, to find its stop; "none" when it never played.
    static std::string idOf(const std::string& file) {
        const auto found = events("effect", "\"file\":\"" + file + "\"");
        if (found.empty())
            return "none";
        const std::string& line = found.front();
        const size_t at = line.find("\"id\":");
        return line.substr(at, line.find(',', at) - at);
    }
    /// How many praise clips were started.
    static size_t praises() {
        size_t count = 0;
        for (int n = 1; n <= kPraiseClipCount; ++n)
            count += plays(praiseClip(n));
        return count;
    }
    /// How many grumbles ("Negative_sound_N.mp3") were started.
    static size_t negatives() {
        size_t count = 0;
        for (int n = 1; n <= kNegativeClipCount; ++n)
            count += plays(negativeClip(n));
        return count;
    }
    /// A captured log line holds `part`.
    static bool logged(const std::string& part) { return !events("log", part).empty(); }
    /// The captured time stamp ("t") of the first line holding `part`; -1 when none.
    static double timeOf(const std::string& part) {
        for (const std::string& line : engine::EventLog::shared().captured())
            if (line.find(part) != std::string::npos)
                return std::atof(line.c_str() + line.find("\"t\":") + 4);
        return -1;
    }
    static void startCapture() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::Audio::shared().setSimulatedTime(true);
        engine::resetLogOnce();
        engine::EventLog::shared().setCapturing(true);
        engine::EventLog::shared().clearCaptured();
    }
    static void stopCapture() {
        engine::EventLog::shared().setCapturing(false);
        engine::EventLog::shared().clearCaptured();
    }
};

struct RunningLayer : ::testing::Test, EventsMixin {
    engine::Application app;
    engine::ScenePtr scene = engine::Scene::create();
    std::shared_ptr<engine::Layer> layer = engine::Layer::create();

    void SetUp() override {
        resetGameState();
        Progress::shared().keepOnDevice(false);
        engine::PictureCache::shared().setAssetRoot(ILVORA_TEST_DATA);
        startCapture();
        scene->addChild(layer);
        app.runWithScene(scene);
        app.tick(); // the scene enters at this frame
    }
    void TearDown() override { stopCapture(); }
};

} // namespace gametest
