// The Android host: each bridge call goes to a static method of the host activity over JNI, and
// the host's callbacks come back through the exported native functions at the end, which hand
// them to the main thread. Built as its own library (game_jni), the only one that sees jni.h.
#pragma once

#include "host/HostBridge.h"

#include <jni.h>

#include <string>

/// Java class (slash form) with the static host methods and the "nativeImageDownloaded" native.
inline constexpr const char* kHostActivityClass = "org/ilvora/abc/IlvoraActivity";
/// Java class that shows native alerts and calls the "alertDidDismiss" native.
inline constexpr const char* kHostAlertClass = "org/ilvora/abc/IlvoraAlert";

class JniHost final : public ReportingHost {
public:
    /// Looks `activityClass` up once, on the calling thread, which must see the application's
    /// classes (on Android: JNI_OnLoad or a thread that Java called into). A missing class makes
    /// every call do nothing. The VM is borrowed and must outlive the host.
    explicit JniHost(JavaVM* vm, const char* activityClass = kHostActivityClass);
    ~JniHost() override;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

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

protected:
    /// Records the `host` event; on a device the event log is usually closed.
    void report(const char* call, engine::EventValue::List args) override;

private:
    JNIEnv* env() const;
    /// Runs `call(env, class, method)` when the method exists; clears whatever Java threw.
    template <typename Call>
    void callStatic(const char* name, const char* signature, Call&& call) const;

    JavaVM* vm_;
    std::string className_;
    jclass activity_ = nullptr;
};

/// A new local Java string from UTF-8 text; invalid bytes become U+FFFD. Caller deletes the ref.
jstring newJavaString(JNIEnv* env, const std::string& text);
/// UTF-8 text of a Java string; empty for null.
std::string javaStringToUtf8(JNIEnv* env, jstring text);

extern "C" {
/// The game's library was loaded by the host (System.loadLibrary): installs the JNI host, whose
/// class lookup needs this thread's view of the application's classes.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
/// Host's answer to saveImageToLibrary (any thread); the message box follows on the main thread.
JNIEXPORT void JNICALL Java_org_ilvora_abc_IlvoraActivity_nativeImageDownloaded(JNIEnv* env,
                                                                                jclass activity,
                                                                                jboolean ok);
/// An alert was closed (any thread); NativeAlert::alertDidDismiss runs on the main thread.
JNIEXPORT void JNICALL Java_org_ilvora_abc_IlvoraAlert_alertDidDismiss(JNIEnv* env, jclass alert,
                                                                       jstring key,
                                                                       jint buttonIndex);
}
