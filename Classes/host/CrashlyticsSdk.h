// Crash reports through an optional library loaded by name at run time. Without the library,
// or with any of its functions missing, every operation does nothing. The game gives it no
// personal data: user details are never passed on.
#pragma once

#include <memory>
#include <mutex>
#include <string>

// The library's C interface, resolved by name ("external_api_…"):
//   void* external_api_initialize(void);                 -> handle, null on failure
//   void  external_api_set(void* handle, const char* key, const char* value);
//   void  external_api_log(void* handle, const char* message);
//   void  external_api_dispose(void* handle);
//   void  external_api_set_user_identifier(void* handle, const char* text);
//   void  external_api_set_user_name(void* handle, const char* text);
//   void  external_api_set_user_email(void* handle, const char* text);
class CrashlyticsSdk final {
public:
    /// Library the process-wide instance opens.
    static constexpr const char* kLibraryName = "libcrashlytics.so";

    /// The process-wide instance, made on the first call; it loads the library on the main
    /// thread's next frame (a task posted to the director), not at once.
    static CrashlyticsSdk* getInstance();

    /// An instance over `libraryName` (a bare name goes through the dynamic loader's search,
    /// a path is opened as given); loading is posted to the main thread like getInstance()'s.
    explicit CrashlyticsSdk(std::string libraryName);
    /// Disposes the library's handle and closes the library, if it was loaded.
    ~CrashlyticsSdk();
    CrashlyticsSdk(const CrashlyticsSdk&) = delete;
    CrashlyticsSdk& operator=(const CrashlyticsSdk&) = delete;

    /// The game collects no data: the identifier, name and e-mail are never given to the
    /// library (the call is accepted and logged once).
    void registerUser(const std::string& identifier, const std::string& name,
                      const std::string& email);
    /// Passes a key-value pair when both are non-empty.
    void set(const std::string& key, const std::string& value);
    /// Passes a non-empty message.
    void log(const std::string& message);
    /// True once the library and all its functions were found and it gave a handle.
    bool isLoaded() const;

private:
    struct Context;
    struct State;

    static void load(State& state);

    // Shared with the posted loading task, which must not outlive a destroyed instance.
    std::shared_ptr<State> state_;

    static std::once_flag m_onceFlag;
    static std::unique_ptr<CrashlyticsSdk> m_instance;
};
