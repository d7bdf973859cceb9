// A running scene with one layer, ticked in exact 1/60 s frames from the game state's start
// values, with the event log captured so that a test can read back what was played, animated
// and called.
#pragma once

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
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace gametest {

constexpr float kFrame = 1.0f / 60.0f;

/// Runs the tasks posted to the main thread (host answers, the crash library's loading), as
/// the next frame would.
inline void runPostedTasks() {
    engine::Director::shared().tick(0);
}

/// One captured event, parsed: its kind (the log's "ev"), when it happened, the fields most
/// checks read, and every field it holds.
struct Event {
    std::string kind;
    double t = -1;
    std::string op, file;
    long long id = -1; // an effect's play id or a touch's finger; -1 where there is none
    nlohmann::json fields;

    bool operator==(const Event& other) const { return fields == other.fields; }
};

inline void PrintTo(const Event& e, std::ostream* out) {
    *out << e.fields.dump();
}

// Event lookups over the captured event log, parsed line by line.
struct EventsMixin {
    /// Every captured event, in order.
    static std::vector<Event> captured() {
        std::vector<Event> parsed;
        for (const std::string& line : engine::EventLog::shared().captured()) {
            Event e;
            e.fields = nlohmann::json::parse(line);
            e.kind = e.fields.value("ev", "");
            e.t = e.fields.value("t", -1.0);
            e.op = e.fields.value("op", "");
            e.file = e.fields.value("file", "");
            e.id = e.fields.value("id", -1ll);
            parsed.push_back(std::move(e));
        }
        return parsed;
    }
    /// The captured events of `kind` that hold every field of `match` with its value, say
    /// find("effect", {{"op", "stop"}, {"id", 3}}).
    static std::vector<Event> find(const std::string& kind,
                                   const nlohmann::json& match = nlohmann::json::object()) {
        std::vector<Event> found;
        for (Event& e : captured()) {
            bool all = e.kind == kind;
            for (const auto& [key, value] : match.items())
                all = all && e.fields.contains(key) && e.fields[key] == value;
            if (all)
                found.push_back(std::move(e));
        }
        return found;
    }
    /// When the first event of `kind` holding `match` happened; -1 when none did.
    static double timeOf(const std::string& kind, const nlohmann::json& match) {
        const auto found = find(kind, match);
        return found.empty() ? -1 : found.front().t;
    }
    /// The captured events of `kind`.
    static std::vector<Event> events(const std::string& kind) { return find(kind); }
    /// How many times the effect `file` was started.
    static size_t plays(const std::string& file) {
        return find("effect", {{"op", "play"}, {"file", file}}).size();
    }
    /// The play id of the first play of `file`, to find its stop; -1 when it never played.
    static long long idOf(const std::string& file) {
        const auto found = find("effect", {{"op", "play"}, {"file", file}});
        return found.empty() ? -1 : found.front().id;
    }
    /// When the effect with play id `id` was stopped; -1 when it was not.
    static double stopTimeOf(long long id) {
        return timeOf("effect", {{"op", "stop"}, {"id", id}});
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
    /// The captured effect events whose file name holds `part` ("Negative_sound_").
    static std::vector<Event> effectsNamed(const std::string& part) {
        std::vector<Event> found;
        for (Event& e : find("effect"))
            if (e.file.find(part) != std::string::npos)
                found.push_back(std::move(e));
        return found;
    }
    /// The captured log lines whose text holds `part`.
    static std::vector<Event> logLines(const std::string& part) {
        std::vector<Event> found;
        for (Event& e : find("log"))
            if (e.fields.value("text", "").find(part) != std::string::npos)
                found.push_back(std::move(e));
        return found;
    }
    /// A captured log line's text holds `part`.
    static bool logged(const std::string& part) { return !logLines(part).empty(); }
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
