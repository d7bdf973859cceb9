// The alert map: key from the host -> (tag, callback). Guarded by a mutex because the host may
// answer from its own thread; the callback runs outside the lock so it can open a new alert.
#include "host/NativeAlert.h"

#include "host/HostBridge.h"

#include "engine/Log.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

// Showing an alert asks the current host for a key and, if there is a callback, stores it with its
// tag under that key. A later dismissal takes the entry out under the lock and then calls it with
// the tag and the button kind. Each entry therefore serves one dismissal.
struct Waiting {
    int tag = 0;
    NativeAlert::Callback callback;
};

std::mutex& alertMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, Waiting>& waitingAlerts() {
    static std::map<std::string, Waiting> alerts;
    return alerts;
}

// The host's numbers are not the enum's values: index -1 is Positive, whose value is 1, while
// Negative has the value -1. A plain cast would mix them up.
AlertButton buttonForIndex(int buttonIndex) {
    if (buttonIndex == -1)
        return AlertButton::Positive;
    if (buttonIndex == -2)
        return AlertButton::Negative;
    return AlertButton::Other;
}

} // namespace

void NativeAlert::show(const std::string& title, const std::string& message,
                       const std::string& buttonTitle) {
    showWithCallback(title, message, buttonTitle, "", "", 0, nullptr);
}

void NativeAlert::showWithCallback(const std::string& title, const std::string& message,
                                   const std::string& positive, const std::string& negative,
                                   const std::string& neutral, int tag, Callback callback) {
    const std::string key =
        currentHost().showNativeAlert(title, message, positive, negative, neutral);
    engine::log("nativeAlert showing %s", key.c_str());
    if (!callback || key.empty())
        return;
    // Taken only after the host has answered, so the lock is never held during a host call.
    std::lock_guard<std::mutex> lock(alertMutex());
    // A key that is already waiting gets the new tag and callback in place of the old ones.
    waitingAlerts()[key] = Waiting{tag, std::move(callback)};
}

void NativeAlert::alertDidDismiss(const std::string& key, int buttonIndex) {
    const AlertButton button = buttonForIndex(buttonIndex);
    Waiting waiting;
    {
        std::lock_guard<std::mutex> lock(alertMutex());
        const auto found = waitingAlerts().find(key);
        if (found != waitingAlerts().end()) {
            // Moved out before the erase, which destroys the map's entry; a second dismissal with
            // this key then finds nothing.
            waiting = std::move(found->second);
            waitingAlerts().erase(found);
        }
    }
    if (!waiting.callback) {
        engine::log("nativeAlert alertDidDismiss NO CALLBACK");
        return;
    }
    engine::log("nativeAlert alertDidDismiss %i (%s) with %i", waiting.tag, key.c_str(),
                static_cast<int>(button));
    waiting.callback(waiting.tag, button);
}
