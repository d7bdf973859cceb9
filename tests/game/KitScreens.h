// The game started as the runner starts it, then moved to the screen under test with the
// built asset kit behind it, so pictures have their real sizes and places.
#pragma once

#include "ScreenFixture.h"

#include "engine/Director.h"
#include "engine/EventLog.h"
#include "engine/Random.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gametest {

struct KitScreens : GameScreens {
    void SetUp() override {
        GameScreens::SetUp();
        // The title goes first, so that no screen shares its stand-in guide.
        engine::Director::shared().replaceScene(engine::Scene::create());
        app->tick();
        engine::PictureCache::shared().clear();
        engine::PictureCache::shared().setAssetRoot(ILVORA_ASSETS);
    }
    /// Builds a screen with `create` and puts it in place of the running one at once; the
    /// capture starts afresh with its building.
    void open(const std::function<engine::ScenePtr()>& create) {
        engine::EventLog::shared().clearCaptured();
        engine::Director::shared().replaceScene(create());
        app->tick();
    }
    /// Class name of the running screen.
    std::string screenName() const { return scene().children().front()->className(); }
    /// The last captured event of `kind`; one of no kind when none.
    static Event lastEvent(const std::string& kind) {
        const auto found = find(kind);
        return found.empty() ? Event() : found.back();
    }
    /// How often the first play of the effect `file` was stopped.
    static size_t stops(const std::string& file) {
        return find("effect", {{"op", "stop"}, {"id", idOf(file)}}).size();
    }
    /// When the effect `file` first started; -1 when it never did.
    static double playedAt(const std::string& file) {
        return timeOf("effect", {{"op", "play"}, {"file", file}});
    }
    /// When the last event of `kind` holding `match` happened; -1 when none did.
    static double timeOfLast(const std::string& kind,
                             const nlohmann::json& match = nlohmann::json::object()) {
        const auto found = find(kind, match);
        return found.empty() ? -1 : found.back().t;
    }
    double now() const { return app->timeSeconds(); }
    /// The event log of `play` on a scene made by `create` in a new application seeded with
    /// `seed`. Effect ids are numbered afresh and first loads left out, since both carry over
    /// from earlier runs of the process: two replays of the same game give the same lines.
    std::vector<std::string> replayedLog(const std::function<engine::ScenePtr()>& create,
                                         std::uint32_t seed, const std::function<void()>& play) {
        app.reset();
        engine::seedRandom(seed);
        app = std::make_unique<engine::Application>();
        engine::EventLog::shared().clearCaptured();
        app->runWithScene(create());
        app->tick();
        play();
        std::vector<std::string> lines;
        std::map<long long, int> ids;
        for (Event e : captured()) {
            if (e.kind == "asset")
                continue;
            if (e.kind == "effect" && e.id >= 0)
                e.fields["id"] = ids.emplace(e.id, int(ids.size())).first->second;
            lines.push_back(e.fields.dump());
        }
        return lines;
    }
};

} // namespace gametest
