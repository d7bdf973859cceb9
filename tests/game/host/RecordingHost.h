// A host for tests: remembers every call in order and answers with values the test sets.
#pragma once

#include "host/HostBridge.h"

#include <string>
#include <vector>

class RecordingHost final : public ReportingHost {
public:
    /// One call as "name(args)", arguments rendered like the desktop host's log line.
    std::vector<std::string> calls;
    /// What getCashPath() answers.
    std::string cachePath;
    /// What showNativeAlert() answers (the alert key).
    std::string alertKey;

    std::string getCashPath() override;
    std::string showNativeAlert(const std::string& title, const std::string& message,
                                const std::string& positive, const std::string& negative,
                                const std::string& neutral) override;

protected:
    void report(const char* call, engine::EventValue::List args) override;
};
