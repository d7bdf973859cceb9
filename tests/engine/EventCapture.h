// Captures the event log for one test at time 0, with warn-once keys made new again.
#pragma once

#include "engine/EventLog.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct EventCapture : ::testing::Test {
    void SetUp() override {
        engine::resetLogOnce();
        engine::EventLog::shared().setTime(0);
        engine::EventLog::shared().setCapturing(true);
        engine::EventLog::shared().clearCaptured();
    }
    void TearDown() override {
        engine::EventLog::shared().setCapturing(false);
        engine::EventLog::shared().clearCaptured();
    }

    /// The captured lines of event `ev`, without the time stamp: {"ev":…, …}.
    static std::vector<std::string> lines(const std::string& ev) {
        std::vector<std::string> found;
        const std::string marker = "\"ev\":\"" + ev + "\"";
        for (const std::string& line : engine::EventLog::shared().captured()) {
            const size_t at = line.find(marker);
            if (at != std::string::npos)
                found.push_back("{" + line.substr(at));
        }
        return found;
    }
};
