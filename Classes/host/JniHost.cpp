// JNI calls to the host activity's static methods, and the natives the host calls back.
// Strings cross as UTF-16 (NewString/GetStringChars): JNI's "modified UTF-8" rejects ordinary
// 4-byte UTF-8, and a checking VM aborts on it.
#include "host/JniHost.h"

#include "host/NativeAlert.h"
#include "host/NativeInterface.h"

#include "engine/Director.h"
#include "engine/Log.h"

#include <utility>
#include <vector>

namespace {

// Each outgoing call is first reported through the base class, then callStatic() finds a JNIEnv
// for the current thread, looks the Java method up and runs a small lambda that makes the call.
// Text is converted between UTF-8 and UTF-16 on the way, with this replacement character standing
// in for malformed input in both directions. Calls coming from Java copy what they need and post a
// task to the director. The global class reference made in the constructor is the switch for it
// all: while it is null, calls are reported but not sent.
constexpr jchar kReplacement = 0xFFFD;

// Decodes one sequence per round: the lead byte gives the length and the top bits, and each
// following byte adds six more. For C3 A9 the lead leaves 3, and (3 << 6) | 0x29 gives U+00E9.
std::vector<jchar> utf8ToUtf16(const std::string& text) {
    // Smallest code point that needs each sequence length, indexed by that length. It rejects
    // overlong forms: C0 80 decodes to 0, which is below 0x80.
    static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    std::vector<jchar> out;
    // Enough for any input: no sequence yields more units than it has bytes, and each bad byte
    // yields one.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if ((lead >> 5) == 0x6) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead >> 4) == 0xE) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead >> 3) == 0x1E) {
            length = 4;
            code = lead & 0x07;
        }
        // Length stays 0 for a stray continuation byte or an impossible lead. The size test stops
        // a sequence cut off at the end from reading past the text.
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Surrogate code points and values above U+10FFFF are refused even when their bytes are
        // well formed, since UTF-16 cannot carry them as characters.
        valid = valid && code >= kSmallest[length] && code <= 0x10FFFF &&
                !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid) {
            out.push_back(kReplacement);
            // Only the lead byte is skipped, so a valid character starting right after it is still
            // decoded.
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            // Splits the remaining 20 bits into two halves: U+1F600 leaves 0xF600, whose upper
            // part 0x3D gives D83D and lower part 0x200 gives DE00.
            code -= 0x10000;
            out.push_back(static_cast<jchar>(0xD800 + (code >> 10)));
            out.push_back(static_cast<jchar>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<jchar>(code));
        }
        i += length;
    }
    return out;
}

// Writes the shortest form, six bits per trailing byte: U+20AC becomes E2 82 AC. Surrogates are
// not checked here; javaStringToUtf8() joins or replaces them first.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool isHighSurrogate(jchar unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(jchar unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Deletes a local string reference when the call that needed it is over.
class LocalString final {
public:
    LocalString(JNIEnv* env, const std::string& text) : env_(env), ref_(newJavaString(env, text)) {}
    // Local references otherwise pile up until control returns to Java, which may be long on a
    // thread that runs a native loop.
    ~LocalString() {
        if (ref_)
            env_->DeleteLocalRef(ref_);
    }
    // A copy would delete the same reference twice.
    LocalString(const LocalString&) = delete;
    LocalString& operator=(const LocalString&) = delete;
    jstring get() const { return ref_; }

private:
    JNIEnv* env_;
    jstring ref_;
};

// A Java exception left pending would make the next JNI call undefined: clear it, note it once.
void clearException(JNIEnv* env, const char* name) {
    if (!env->ExceptionCheck())
        return;
    env->ExceptionClear();
    // The name is part of the key, so each host method gets its own single log entry.
    engine::logOnce(std::string("host threw ") + name, "host method %s threw; skipped", name);
}

// The string a host method answered with, its local reference let go; empty when the call
// threw or answered null.
std::string takeJavaString(JNIEnv* env, jobject result) {
    // The exception test must come before the string is read, because reading is not allowed while
    // an exception is pending. The exception is left in place for callStatic() to clear and log;
    // deleting a local reference is permitted meanwhile.
    const auto text = static_cast<jstring>(result);
    std::string out = env->ExceptionCheck() ? std::string() : javaStringToUtf8(env, text);
    if (text)
        env->DeleteLocalRef(text);
    return out;
}

} // namespace

// The length is passed explicitly, so a zero character inside the text does not end it.
jstring newJavaString(JNIEnv* env, const std::string& text) {
    const std::vector<jchar> units = utf8ToUtf16(text);
    return env->NewString(units.data(), static_cast<jsize>(units.size()));
}

std::string javaStringToUtf8(JNIEnv* env, jstring text) {
    if (!text)
        return {};
    const jsize length = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (!units)
        return {};
    std::string out;
    // Counts UTF-16 units, which is exact for ASCII only; other text makes the string grow.
    out.reserve(static_cast<std::size_t>(length));
    for (jsize i = 0; i < length; ++i) {
        char32_t code = units[i];
        if (isHighSurrogate(units[i]) && i + 1 < length && isLowSurrogate(units[i + 1])) {
            // Reverses the split in utf8ToUtf16(): D83D DE00 gives 0x10000 + 0xF400 + 0x200, which
            // is U+1F600. The extra increment steps over the low half.
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (isHighSurrogate(units[i]) || isLowSurrogate(units[i])) {
            // A half without its partner, including a high one at the very end, has no valid UTF-8
            // form.
            code = kReplacement;
        }
        appendUtf8(out, code);
    }
    // Must pair with GetStringChars(), which may have pinned or copied the characters; units is
    // invalid from here on.
    env->ReleaseStringChars(text, units);
    return out;
}

JniHost::JniHost(JavaVM* vm, const char* activityClass) : vm_(vm), className_(activityClass) {
    JNIEnv* jni = env();
    if (!jni)
        return;
    jclass local = jni->FindClass(activityClass);
    if (!local) {
        // A failed lookup leaves a Java exception pending, which must be cleared before further
        // JNI calls.
        jni->ExceptionClear();
        engine::logOnce("host class " + className_, "host class %s not found; host calls skipped",
                        activityClass);
        return;
    }
    // The local reference belongs to this thread and this native call. Only a global one can be
    // kept in a field and used from other threads.
    activity_ = static_cast<jclass>(jni->NewGlobalRef(local));
    jni->DeleteLocalRef(local);
}

// Without a class there is nothing to release, so the VM is not touched at all.
JniHost::~JniHost() {
    JNIEnv* jni = activity_ ? env() : nullptr;
    if (jni)
        jni->DeleteGlobalRef(activity_);
}

// A JNIEnv is valid only on its own thread, so it is asked for on each call and not stored. A
// native thread unknown to the VM is attached first; other failures, such as an unsupported
// version, give null.
JNIEnv* JniHost::env() const {
    if (!vm_)
        return nullptr;
    JNIEnv* jni = nullptr;
    const jint status = vm_->GetEnv(reinterpret_cast<void**>(&jni), JNI_VERSION_1_6);
    if (status == JNI_OK)
        return jni;
    if (status != JNI_EDETACHED)
        return nullptr;
#if defined(__ANDROID__)
    // Android's jni.h declares this parameter as JNIEnv**, the desktop one as void**.
    JNIEnv** attached = &jni;
#else
    void** attached = reinterpret_cast<void**>(&jni);
#endif
    return vm_->AttachCurrentThread(attached, nullptr) == JNI_OK ? jni : nullptr;
}

// The lambda runs before this returns, so callers can capture their arguments and results by
// reference. If the class, environment or method is missing it does not run, and a result variable
// keeps its empty initial value.
template <typename Call>
void JniHost::callStatic(const char* name, const char* signature, Call&& call) const {
    JNIEnv* jni = activity_ ? env() : nullptr;
    if (!jni)
        return;
    const jmethodID method = jni->GetStaticMethodID(activity_, name, signature);
    if (!method) {
        // A failed method lookup throws in Java too; left pending, it would spoil the next host
        // call.
        jni->ExceptionClear();
        engine::logOnce(std::string("host method ") + name, "host method %s %s not found", name,
                        signature);
        return;
    }
    call(jni, activity_, method);
    // Runs after the lambda's LocalString objects have released their references.
    clearException(jni, name);
}

void JniHost::report(const char* call, engine::EventValue::List args) {
    engine::EventLog::shared().record("host", {{"call", call}, {"args", std::move(args)}});
}

// The report comes first, so the call is recorded even when Java cannot be reached.
void JniHost::showMoreButton(int n) {
    ReportingHost::showMoreButton(n);
    callStatic("showMoreButton", "(I)V", [n](JNIEnv* jni, jclass cls, jmethodID method) {
        // Variadic arguments are not converted to the Java signature, so the cast must match its
        // I.
        jni->CallStaticVoidMethod(cls, method, static_cast<jint>(n));
    });
}

void JniHost::hideMoreButton() {
    ReportingHost::hideMoreButton();
    callStatic("hideMoreButton", "()V", [](JNIEnv* jni, jclass cls, jmethodID method) {
        jni->CallStaticVoidMethod(cls, method);
    });
}

void JniHost::OpenShareActivityWithScore(std::int64_t score) {
    ReportingHost::OpenShareActivityWithScore(score);
    callStatic("OpenShareActivityWithScore", "(J)V",
               [score](JNIEnv* jni, jclass cls, jmethodID method) {
                   // J in the signature means a 64-bit argument; passing a narrower type would be
                   // misread.
                   jni->CallStaticVoidMethod(cls, method, static_cast<jlong>(score));
               });
}

void JniHost::OpenURL(const std::string& url) {
    ReportingHost::OpenURL(url);
    callStatic("OpenURL", "(Ljava/lang/String;)V",
               [&url](JNIEnv* jni, jclass cls, jmethodID method) {
                   // Must outlive the Java call below, since get() lends the reference without
                   // giving it away.
                   const LocalString text(jni, url);
                   jni->CallStaticVoidMethod(cls, method, text.get());
               });
}

void JniHost::saveImageToLibrary() {
    ReportingHost::saveImageToLibrary();
    callStatic("saveImageToLibrary", "()V", [](JNIEnv* jni, jclass cls, jmethodID method) {
        jni->CallStaticVoidMethod(cls, method);
    });
}

void JniHost::unzipResources(const std::string& path) {
    ReportingHost::unzipResources(path);
    callStatic("unzipResources", "(Ljava/lang/String;)V",
               [&path](JNIEnv* jni, jclass cls, jmethodID method) {
                   const LocalString text(jni, path);
                   jni->CallStaticVoidMethod(cls, method, text.get());
               });
}

std::string JniHost::getCashPath() {
    ReportingHost::getCashPath();
    std::string path;
    callStatic("getCashPath", "()Ljava/lang/String;",
               [&path](JNIEnv* jni, jclass cls, jmethodID method) {
                   path = takeJavaString(jni, jni->CallStaticObjectMethod(cls, method));
               });
    // Empty when the class or method is missing, or when Java threw or returned null.
    return path;
}

std::string JniHost::showNativeAlert(const std::string& title, const std::string& message,
                                     const std::string& positive, const std::string& negative,
                                     const std::string& neutral) {
    // The base class's empty answer is dropped; the key comes from Java below.
    ReportingHost::showNativeAlert(title, message, positive, negative, neutral);
    std::string key;
    callStatic("showNativeAlert",
               "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/"
               "lang/String;)Ljava/lang/String;",
               [&](JNIEnv* jni, jclass cls, jmethodID method) {
                   const LocalString s1(jni, title), s2(jni, message), s3(jni, positive),
                       s4(jni, negative), s5(jni, neutral);
                   key = takeJavaString(jni,
                                        jni->CallStaticObjectMethod(cls, method, s1.get(), s2.get(),
                                                                    s3.get(), s4.get(), s5.get()));
               });
    return key;
}

void JniHost::showMessageBox(const std::string& title, const std::string& message) {
    ReportingHost::showMessageBox(title, message);
    callStatic("showMessageBox", "(Ljava/lang/String;Ljava/lang/String;)V",
               [&](JNIEnv* jni, jclass cls, jmethodID method) {
                   const LocalString s1(jni, title), s2(jni, message);
                   jni->CallStaticVoidMethod(cls, method, s1.get(), s2.get());
               });
}

extern "C" {

// The returned value tells the VM which JNI version the library needs; it is the same one that
// env() asks for.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    setCurrentHost(std::make_shared<JniHost>(vm));
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_org_ilvora_abc_IlvoraActivity_nativeImageDownloaded(JNIEnv*, jclass,
                                                                                jboolean ok) {
    const bool saved = ok != JNI_FALSE;
    // Captures a plain bool, because the task runs after this native call has returned.
    engine::Director::shared().post([saved] { NativeInterface::onImageDownloaded(saved); });
}

JNIEXPORT void JNICALL Java_org_ilvora_abc_IlvoraAlert_alertDidDismiss(JNIEnv* env, jclass,
                                                                       jstring key,
                                                                       jint buttonIndex) {
    // The key is a local reference that ends with this call, so its text is copied out before
    // posting.
    std::string text = javaStringToUtf8(env, key);
    const int index = buttonIndex;
    engine::Director::shared().post(
        [text = std::move(text), index] { NativeAlert::alertDidDismiss(text, index); });
}

} // extern "C"
