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
#include <regex>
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
    /// The last captured line of event `ev`, empty when none.
    static std::string lastEvent(const std::string& ev) {
        const auto found = events(ev);
        return found.empty() ? std::string() : found.back();
    }
    static size_t stops(const std::string& file) {
        return events("effect", "\"op\":\"stop\"," + idOf(file) + "}").size();
    }
    static double playedAt(const std::string& file) {
        return timeOf("\"op\":\"play\",\"file\":\"" + file + "\"");
    }
    /// Time stamp of the last captured line holding `part`; -1 when none.
    static double timeOfLast(const std::string& part) {
        const auto& lines = engine::EventLog::shared().captured();
        for (auto line = lines.rbegin(); line != lines.rend(); ++line)
            if (line->find(part) != std::string::npos)
                return std::atof(line->c_str() + line->find("\"t\":") + 4);
        return -1;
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
        std::map<std::string, int> ids;
        const std::regex id("\"id\":[0-9]+");
        for (const std::string& line : engine::EventLog::shared().captured()) {
            if (line.find("\"ev\":\"asset\"") != std::string::npos)
                continue;
            std::smatch found;
            if (line.find("\"ev\":\"effect\"") != std::string::npos &&
                std::regex_search(line, found, id)) {
                const auto number = ids.emplace(found.str(), int(ids.size())).first->second;
                lines.push_back(found.prefix().str() + "\"id\":" + std::to_string(number) +
                                found.suffix().str());
            } else {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

} // namespace gametest
