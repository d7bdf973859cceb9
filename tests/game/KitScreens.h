// The game started as the runner starts it, then moved to the screen under test with the
// built asset kit behind it, so pictures have their real sizes and places.
#pragma once

#include "ScreenFixture.h"

#include "engine/Director.h"
#include "engine/EventLog.h"

#include <functional>
#include <string>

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
};

} // namespace gametest
