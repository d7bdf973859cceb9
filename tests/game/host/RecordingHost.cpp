// Recording host: the calls a test can compare line by line.
#include "host/RecordingHost.h"

// The base version runs only for its side effects; its own answer is dropped in favour of the
// preset one.
std::string RecordingHost::getCashPath() {
    ReportingHost::getCashPath();
    return cachePath;
}

std::string RecordingHost::showNativeAlert(const std::string& title, const std::string& message,
                                           const std::string& positive, const std::string& negative,
                                           const std::string& neutral) {
    ReportingHost::showNativeAlert(title, message, positive, negative, neutral);
    return alertKey;
}

// Entries are appended and never cleared here, so a long test sees its calls accumulate in order.
void RecordingHost::report(const char* call, engine::EventValue::List args) {
    calls.push_back(std::string(call) + "(" + describeHostArgs(args) + ")");
}
