// The JNI host against a real JVM started in this process, over the stand-in host classes
// under host/ (compiled by javac in the build). -Xcheck:jni makes the VM verify every call.
#include "host/JniHost.h"

#include "host/NativeAlert.h"
#include "host/NativeInterface.h"

#include "engine/EventLog.h"

#include "GameFixture.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the VM printed: -Xcheck:jni reports each misuse of JNI there as a warning.
std::string& vmOutput() {
    static std::string text;
    return text;
}

// Given to the VM as its print function. Text beyond 2047 characters is cut off in the buffer,
// while the returned length is that of the full text, as vfprintf callers expect.
jint JNICALL captureVmOutput(FILE*, const char* format, va_list args) {
    char line[2048];
    const int length = std::vsnprintf(line, sizeof line, format, args);
    vmOutput() += line;
    return length;
}

// Creates the VM on the first call and keeps it until the process ends, since a process can't
// reliably start a second one. A failed start is remembered as null and not tried again.
JavaVM* sharedVm() {
    static JavaVM* vm = [] {
        // The options hold only a pointer to these characters, so the string must live until
        // JNI_CreateJavaVM returns.
        std::string classPath = std::string("-Djava.class.path=") + ILVORA_HOST_CLASSES;
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureVmOutput)}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        // Must equal the number of entries in options; an entry beyond this count would be
        // ignored.
        args.nOptions = 4;
        args.options = options;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK)
            return static_cast<JavaVM*>(nullptr);
        return created;
    }();
    return vm;
}

// GetEnv gives an environment only to a thread attached to the VM. The thread that created the VM
// is attached, so this works there; on an unattached thread the result stays null.
JNIEnv* mainEnv() {
    JNIEnv* env = nullptr;
    sharedVm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    return env;
}

// The natives are found by their exported JNI names, as the VM would find them in the game's
// library on a device, and bound with the signatures the Java classes declare.
bool registerNative(JNIEnv* env, const char* className, const char* exported, const char* name,
                    const char* signature) {
    void* function = dlsym(RTLD_DEFAULT, exported);
    jclass cls = env->FindClass(className);
    if (!function || !cls) {
        // A failed FindClass leaves a Java exception pending, and most JNI calls are forbidden
        // until it is cleared.
        env->ExceptionClear();
        return false;
    }
    JNINativeMethod method{const_cast<char*>(name), const_cast<char*>(signature), function};
    const bool ok = env->RegisterNatives(cls, &method, 1) == JNI_OK;
    // RegisterNatives throws if the class declares no native method with this name and signature,
    // so that exception is cleared too and the caller sees just false.
    env->ExceptionClear();
    env->DeleteLocalRef(cls);
    return ok;
}

// Each test gets a new JniHost on the one shared VM. The Java classes keep their static state
// between tests, so SetUp has to empty their record of calls.
struct Jvm : ::testing::Test, gametest::EventsMixin {
    // Runs once before the first test, because the bindings belong to the classes and last for the
    // whole suite.
    static void SetUpTestSuite() {
        ASSERT_NE(sharedVm(), nullptr) << "JNI_CreateJavaVM failed";
        ASSERT_TRUE(registerNative(mainEnv(), kHostActivityClass,
                                   "Java_org_ilvora_abc_IlvoraActivity_nativeImageDownloaded",
                                   "nativeImageDownloaded", "(Z)V"));
        ASSERT_TRUE(registerNative(mainEnv(), kHostAlertClass,
                                   "Java_org_ilvora_abc_IlvoraAlert_alertDidDismiss",
                                   "alertDidDismiss", "(Ljava/lang/String;I)V"));
    }

    void SetUp() override {
        host = std::make_shared<JniHost>(sharedVm());
        setCurrentHost(host);
        startCapture();
        // Throws away calls an earlier test left on the Java side.
        takeCalls();
    }
    void TearDown() override {
        // Makes any JNI misuse during the test a failure, even when its results were right. The
        // text is cleared afterwards so that one test's warning doesn't fail the next.
        EXPECT_EQ(vmOutput().find("WARNING"), std::string::npos) << vmOutput();
        vmOutput().clear();
        setCurrentHost(nullptr);
        gametest::runPostedTasks();
        stopCapture();
    }

    // What the Java host recorded since the last take, one call a line.
    std::string takeCalls() { return callString(kHostActivityClass, "takeCalls"); }

    std::string callString(const char* className, const char* method) {
        JNIEnv* env = mainEnv();
        jclass cls = env->FindClass(className);
        jmethodID id = env->GetStaticMethodID(cls, method, "()Ljava/lang/String;");
        auto text = static_cast<jstring>(env->CallStaticObjectMethod(cls, id));
        EXPECT_FALSE(env->ExceptionCheck()) << method;
        std::string out = javaStringToUtf8(env, text);
        // Local references are normally freed on return to Java, but this thread was not called
        // from Java, so they would pile up if not deleted.
        env->DeleteLocalRef(text);
        env->DeleteLocalRef(cls);
        return out;
    }

    // Calls a static Java helper with the given signature and arguments (void result).
    template <typename... Args>
    void callJava(const char* className, const char* method, const char* signature, Args... args) {
        // The arguments travel as C varargs, which the compiler can't check against the signature,
        // so callers must pass matching JNI types. A failed ASSERT leaves only this helper, not
        // the calling test.
        JNIEnv* env = mainEnv();
        jclass cls = env->FindClass(className);
        jmethodID id = env->GetStaticMethodID(cls, method, signature);
        ASSERT_NE(id, nullptr) << method;
        env->CallStaticVoidMethod(cls, id, args...);
        ASSERT_FALSE(env->ExceptionCheck()) << method;
        env->DeleteLocalRef(cls);
    }

    std::shared_ptr<JniHost> host;
};

TEST_F(Jvm, EveryCallReachesTheHostMethodWithItsSignature) {
    struct Case {
        std::function<void()> operation;
        std::string javaSaw;
    };
    // The score crosses as a 64-bit number: 5e12 is far beyond int, and the nearest float to it is
    // exactly 4999999913984. The emoji is a four-byte UTF-8 character, a form that JNI's own
    // modified UTF-8 lacks, so it shows that the text is properly converted. The getCashPath case
    // checks the returned value inside the operation and the recorded call afterwards.
    const Case cases[] = {
        {NativeInterface::ShowMoreAppsList, "showMoreButton 0"},
        {[] { NativeInterface::showMoreButton(-5); }, "showMoreButton -5"},
        {NativeInterface::hideMoreButton, "hideMoreButton"},
        {[] { NativeInterface::OpenShareActivityWithScore(0.0f); }, "OpenShareActivityWithScore 0"},
        {[] { NativeInterface::OpenShareActivityWithScore(-7.9f); },
         "OpenShareActivityWithScore -7"},
        {[] { NativeInterface::OpenShareActivityWithScore(5e12f); },
         "OpenShareActivityWithScore 4999999913984"},
        // Non-ASCII crosses intact, a character outside the BMP included.
        {[] { NativeInterface::OpenURL("https://example.org/\xC3\xBC\xF0\x9F\x98\x80"); },
         "OpenURL https://example.org/\xC3\xBC\xF0\x9F\x98\x80"},
        // Bytes that are not UTF-8 become U+FFFD instead of upsetting the VM.
        {[] {
             // The literal is split because a hex escape takes every hex digit after it: without
             // the break, b would become part of \xFF.
             NativeInterface::OpenURL("a\xFF"
                                      "b");
         },
         "OpenURL a\xEF\xBF\xBD"
         "b"},
        {NativeInterface::SaveImageToGallery, "saveImageToLibrary"},
        {[] { NativeInterface::unzipResources("/sdcard/res.zip"); },
         "unzipResources /sdcard/res.zip"},
        {[] { EXPECT_EQ(NativeInterface::getCashPath(), "/data/cache/ilvora"); }, "getCashPath"},
    };
    for (const Case& c : cases) {
        c.operation();
        // takeCalls also empties the record, so each case sees only its own call.
        EXPECT_EQ(takeCalls(), c.javaSaw);
    }
}

TEST_F(Jvm, LoadingTheLibraryInstallsTheJniHost) {
    // SetUp has already installed a JniHost, so it is removed first; the one found below can then
    // only come from JNI_OnLoad.
    setCurrentHost(nullptr);
    EXPECT_EQ(JNI_OnLoad(sharedVm(), nullptr), JNI_VERSION_1_6);
    EXPECT_NE(dynamic_cast<JniHost*>(&currentHost()), nullptr);
    NativeInterface::ShowMoreAppsList();
    EXPECT_EQ(takeCalls(), "showMoreButton 0");
}

TEST_F(Jvm, AThrowingHostMethodIsClearedAndTheNextCallGoesThrough) {
    NativeInterface::unzipResources("throw");
    // This call is what shows that the exception was cleared: with one still pending, calling into
    // Java is not allowed and the checked VM would complain.
    NativeInterface::hideMoreButton();
    EXPECT_EQ(takeCalls(), "unzipResources throw\nhideMoreButton");
    EXPECT_TRUE(logged("host method unzipResources threw; skipped"));
}

TEST_F(Jvm, MissingHostClassOrMethodsGiveNeutralAnswers) {
    // The alert class has none of the activity's static methods; the third class is absent.
    for (const char* className : {kHostAlertClass, "org/ilvora/abc/NoSuchActivity"}) {
        // The two names fail at different steps: the first class is found but its methods are not,
        // while the second fails at the class lookup. Both must end in the same neutral answers.
        setCurrentHost(std::make_shared<JniHost>(sharedVm(), className));
        NativeInterface::ShowMoreAppsList();
        EXPECT_EQ(NativeInterface::getCashPath(), "") << className;
        NativeAlert::showWithCallback("T", "M", "OK", "", "", 1,
                                      [](int, AlertButton) { ADD_FAILURE(); });
        // No alert was shown, so there is no key and nothing should wait; a callback kept under an
        // empty key would run here and fail the test.
        NativeAlert::alertDidDismiss("", -1);
        // Failed lookups raise Java exceptions, and none may be left pending for the next JNI
        // call.
        EXPECT_FALSE(mainEnv()->ExceptionCheck());
    }
    EXPECT_TRUE(logged("host method showMoreButton (I)V not found"));
    EXPECT_TRUE(logged("host class org/ilvora/abc/NoSuchActivity not found"));
    EXPECT_EQ(takeCalls(), "");
}

TEST_F(Jvm, ImageDownloadedFromAJavaThreadShowsItsMessageOnTheMainThread) {
    callJava(kHostActivityClass, "fireImageDownloaded", "(Z)V", JNI_TRUE);
    callJava(kHostActivityClass, "fireImageDownloaded", "(Z)V", JNI_FALSE);
    EXPECT_EQ(takeCalls(), "") << "nothing runs before the main thread's task run";
    // The native calls only queued their work; it runs here on the test's thread, in the order the
    // two calls were made.
    gametest::runPostedTasks();
    EXPECT_EQ(takeCalls(),
              "showMessageBox Image Downloaded...|Image has been downloaded to Gallery...\n"
              "showMessageBox |There is some problem in downloading the Image. Please try after "
              "some time.");
}

TEST_F(Jvm, AlertKeyFromTheHostComesBackThroughAlertDidDismiss) {
    std::vector<std::pair<int, AlertButton>> answers;
    NativeAlert::showWithCallback(
        "Title \xC3\xA9", "Message", "Yes", "No", "Later", 9,
        [&answers](int tag, AlertButton button) { answers.emplace_back(tag, button); });
    const std::string shown = takeCalls();
    EXPECT_EQ(shown, "showNativeAlert Title \xC3\xA9|Message|Yes|No|Later");
    ASSERT_TRUE(logged("nativeAlert showing alert-"));

    // The Java side numbered the alert; read the key back from the log line.
    std::string key;
    for (const std::string& line : engine::EventLog::shared().captured()) {
        // The prefix is 20 characters long and the key runs from there to the next quote. With the
        // prefix at 10 and the quote at 37, the key is the 7 characters from 30, such as alert-3.
        const auto at = line.find("nativeAlert showing ");
        if (at != std::string::npos)
            key = line.substr(at + 20, line.find('"', at) - at - 20);
    }
    JNIEnv* env = mainEnv();
    jstring javaKey = newJavaString(env, key);
    // Sends the key back from Java with button -2, which should arrive as Negative together with
    // tag 9.
    callJava(kHostAlertClass, "fireDismiss", "(Ljava/lang/String;I)V", javaKey, jint{-2});
    env->DeleteLocalRef(javaKey);
    // As with the image message, the dismissal waits for the main thread's task run, so the
    // callback has not been called yet.
    EXPECT_TRUE(answers.empty());
    gametest::runPostedTasks();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].first, 9);
    EXPECT_EQ(answers[0].second, AlertButton::Negative);
}

} // namespace
