// What only the host application gives the game: the Android activity's static methods, its
// message boxes and alerts, and the local review-prompt and analytics services. One Host serves
// the process: the desktop host by default, the JNI host on Android, a recording host in tests.
#pragma once

#include "engine/EventLog.h"

#include <cstdint>
#include <memory>
#include <string>

/// The host's services; each Java-backed call is named after the host activity's static method.
class Host {
public:
    virtual ~Host() = default;

    /// "showMoreButton" (I)V: n = 0 opens the maker's list of more apps.
    virtual void showMoreButton(int n) = 0;
    /// "hideMoreButton" ()V.
    virtual void hideMoreButton() = 0;
    /// "OpenShareActivityWithScore" (J)V: opens the share sheet.
    virtual void OpenShareActivityWithScore(std::int64_t score) = 0;
    /// "OpenURL" (Ljava/lang/String;)V.
    virtual void OpenURL(const std::string& url) = 0;
    /// "saveImageToLibrary" ()V: the answer comes later through "nativeImageDownloaded".
    virtual void saveImageToLibrary() = 0;
    /// "unzipResources" (Ljava/lang/String;)V.
    virtual void unzipResources(const std::string& path) = 0;
    /// "getCashPath" ()Ljava/lang/String;: the cache directory, empty when there is none.
    virtual std::string getCashPath() = 0;
    /// "showNativeAlert" with five strings (title, message, then the positive, negative and
    /// neutral button titles); returns the key "alertDidDismiss" will name, empty if none shown.
    virtual std::string showNativeAlert(const std::string& title, const std::string& message,
                                        const std::string& positive, const std::string& negative,
                                        const std::string& neutral) = 0;
    /// "showMessageBox" (Ljava/lang/String;Ljava/lang/String;)V: a system message box.
    virtual void showMessageBox(const std::string& title, const std::string& message) = 0;

    // Local services: they keep nothing and send nothing off the device.
    /// Readies the review prompt (start-up).
    virtual void initReviewPrompt() = 0;
    /// Asks for the review prompt (the parents' rate button passes true).
    virtual void showReviewPrompt(bool askNow) = 0;
    /// Readies the local analytics (start-up).
    virtual void initAnalytics() = 0;
    /// Sets an analytics user property; only fixed, non-personal names are ever passed.
    virtual void setAnalyticsUserProperty(const std::string& name, const std::string& value) = 0;
    /// Notes a screen view locally.
    virtual void logScreenView(const std::string& screenName, const std::string& screenClass) = 0;
};

/// A host that reports every call as (call name, arguments) before doing its own part.
class ReportingHost : public Host {
public:
    void showMoreButton(int n) override;
    void hideMoreButton() override;
    void OpenShareActivityWithScore(std::int64_t score) override;
    void OpenURL(const std::string& url) override;
    void saveImageToLibrary() override;
    void unzipResources(const std::string& path) override;
    std::string getCashPath() override;
    std::string showNativeAlert(const std::string& title, const std::string& message,
                                const std::string& positive, const std::string& negative,
                                const std::string& neutral) override;
    void showMessageBox(const std::string& title, const std::string& message) override;
    void initReviewPrompt() override;
    void showReviewPrompt(bool askNow) override;
    void initAnalytics() override;
    void setAnalyticsUserProperty(const std::string& name, const std::string& value) override;
    void logScreenView(const std::string& screenName, const std::string& screenClass) override;

protected:
    /// Called once per host call, with the Java method's (or service operation's) name.
    virtual void report(const char* call, engine::EventValue::List args) = 0;
};

/// The process's host; the desktop host until setCurrentHost() installs another.
Host& currentHost();
/// Installs `host` for every later bridge call; nullptr goes back to the desktop host.
void setCurrentHost(std::shared_ptr<Host> host);

/// Renders host-call arguments for a log line: numbers as written, texts quoted.
std::string describeHostArgs(const engine::EventValue::List& args);
