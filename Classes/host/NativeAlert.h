// Native alerts shown by the host, and the callbacks waiting for them to be dismissed. No screen
// of this game opens one; the bridge keeps them for the host's "alertDidDismiss".
#pragma once

#include <functional>
#include <string>

/// The kind of button that closed an alert.
enum class AlertButton { Negative = -1, Other = 0, Positive = 1 };

class NativeAlert final {
public:
    /// Receives the tag given to showWithCallback() and the pressed button's kind.
    using Callback = std::function<void(int tag, AlertButton button)>;

    NativeAlert() = delete;

    /// An alert with one button and nobody waiting for it.
    static void show(const std::string& title, const std::string& message,
                     const std::string& buttonTitle);
    /// Shows title, message and up to three button titles (positive, negative, neutral; empty
    /// for none). A non-empty callback waits under the key the host returns; nothing waits
    /// when the host shows no alert (empty key).
    static void showWithCallback(const std::string& title, const std::string& message,
                                 const std::string& positive, const std::string& negative,
                                 const std::string& neutral, int tag, Callback callback);
    /// Host's answer: button index -1 is the positive button, -2 the negative one, anything else
    /// other. Calls the waiting callback once and forgets it; an unknown key only logs.
    static void alertDidDismiss(const std::string& key, int buttonIndex);
};
