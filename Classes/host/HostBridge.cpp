// Host selection and the reporting host that the desktop, JNI and test hosts build on.
#include "host/HostBridge.h"

#include "host/DesktopHost.h"

#include "engine/Log.h"

#include <type_traits>

namespace {

// Every host operation funnels into one virtual report(), so a derived host sees the call name and
// an argument list, while the operations that return text answer with an empty string. The
// process-wide host sits in a function-local static, built as a desktop host on first use and
// swapped by setCurrentHost(). describeHostArgs() turns the same argument lists into readable text
// for log lines.
std::shared_ptr<Host>& installedHost() {
    static std::shared_ptr<Host> host = std::make_shared<DesktopHost>();
    return host;
}

} // namespace

// The reference is borrowed from the installed pointer. Installing another host drops that
// ownership, so fetch it afresh for each call instead of keeping it.
Host& currentHost() {
    return *installedHost();
}

void setCurrentHost(std::shared_ptr<Host> host) {
    installedHost() = host ? std::move(host) : std::make_shared<DesktopHost>();
}

void ReportingHost::showMoreButton(int n) {
    report("showMoreButton", {n});
}
void ReportingHost::hideMoreButton() {
    report("hideMoreButton", {});
}
// The cast picks the integer type that the argument list holds: std::int64_t is plain long on some
// 64-bit platforms.
void ReportingHost::OpenShareActivityWithScore(std::int64_t score) {
    report("OpenShareActivityWithScore", {static_cast<long long>(score)});
}
void ReportingHost::OpenURL(const std::string& url) {
    report("OpenURL", {url});
}
void ReportingHost::saveImageToLibrary() {
    report("saveImageToLibrary", {});
}
void ReportingHost::unzipResources(const std::string& path) {
    report("unzipResources", {path});
}

std::string ReportingHost::getCashPath() {
    report("getCashPath", {});
    return {};
}

std::string ReportingHost::showNativeAlert(const std::string& title, const std::string& message,
                                           const std::string& positive, const std::string& negative,
                                           const std::string& neutral) {
    report("showNativeAlert", {title, message, positive, negative, neutral});
    return {};
}

void ReportingHost::showMessageBox(const std::string& title, const std::string& message) {
    report("showMessageBox", {title, message});
}

void ReportingHost::initReviewPrompt() {
    report("initReviewPrompt", {});
}
void ReportingHost::showReviewPrompt(bool askNow) {
    report("showReviewPrompt", {askNow});
}
void ReportingHost::initAnalytics() {
    report("initAnalytics", {});
}
void ReportingHost::setAnalyticsUserProperty(const std::string& name, const std::string& value) {
    report("setAnalyticsUserProperty", {name, value});
}
void ReportingHost::logScreenView(const std::string& screenName, const std::string& screenClass) {
    report("logScreenView", {screenName, screenClass});
}

// Recursive for nested lists: a text a, the number 3 and a list holding true render as "a", 3,
// [true].
std::string describeHostArgs(const engine::EventValue::List& args) {
    std::string text;
    for (const engine::EventValue& arg : args) {
        // Testing the text instead of an index works because each value renders to at least one
        // character; even an empty string gives its two quotes.
        if (!text.empty())
            text += ", ";
        std::visit(
            [&text](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                // The types are compared exactly, with no conversions, so true prints as a word
                // and not as 1. Whatever matches no branch prints as null.
                if constexpr (std::is_same_v<T, bool>)
                    text += value ? "true" : "false";
                else if constexpr (std::is_same_v<T, long long>)
                    text += std::to_string(value);
                else if constexpr (std::is_same_v<T, double>)
                    text += engine::format("%g", value);
                else if constexpr (std::is_same_v<T, std::string>)
                    text += "\"" + value + "\"";
                else if constexpr (std::is_same_v<T, engine::EventValue::List>)
                    text += "[" + describeHostArgs(value) + "]";
                else
                    text += "null";
            },
            arg.get());
    }
    return text;
}
