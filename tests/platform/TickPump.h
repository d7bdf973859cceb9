// A frame pump for in-process runs: one tick a frame, nothing drawn (scripts without shots and
// the monkey only read the scene tree and the event log).
#pragma once

#include "ScriptPlayer.h"

#include <engine/Application.h>

class TickPump final : public runner::FramePump {
public:
    explicit TickPump(engine::Application& app) : app_(app) {}
    int frame(int) override {
        app_.tick();
        return 1;
    }
    void prepareShot() override {}

private:
    engine::Application& app_;
};
