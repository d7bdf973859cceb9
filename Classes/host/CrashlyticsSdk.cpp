// Loads the crash-report library with dlopen on the main thread and forwards to it.
#include "host/CrashlyticsSdk.h"

#include "engine/Director.h"
#include "engine/Log.h"

#include <dlfcn.h>

// The open library and its entry points. It reaches State only after all seven functions resolved
// and `initialize` returned a handle, so code that finds a Context calls through it without
// further null checks.
struct CrashlyticsSdk::Context {
    void* library = nullptr;
    void* handle = nullptr;
    void* (*initialize)() = nullptr;
    void (*set)(void*, const char*, const char*) = nullptr;
    void (*log)(void*, const char*) = nullptr;
    void (*dispose)(void*) = nullptr;
    void (*setUserIdentifier)(void*, const char*) = nullptr;
    void (*setUserName)(void*, const char*) = nullptr;
    void (*setUserEmail)(void*, const char*) = nullptr;
};

// Shared so that the posted load can watch it through a weak pointer; `ctx` stays null until
// loading succeeds.
struct CrashlyticsSdk::State {
    std::string libraryName;
    std::unique_ptr<Context> ctx;
};

std::once_flag CrashlyticsSdk::m_onceFlag;
std::unique_ptr<CrashlyticsSdk> CrashlyticsSdk::m_instance;

namespace {

// The type of `function` sets the signature used for the call; dlsym cannot check it against the
// library.
template <typename Function>
bool resolve(void* library, const std::string& libraryName, const char* symbol,
             Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, symbol));
    if (!function)
        engine::logOnce("crash reports: " + libraryName + " " + symbol,
                        "crash reports off: %s has no %s", libraryName.c_str(), symbol);
    return function != nullptr;
}

} // namespace

CrashlyticsSdk* CrashlyticsSdk::getInstance() {
    // Threads racing on the first call wait until the instance is built; `m_instance` keeps
    // ownership of the returned pointer.
    std::call_once(m_onceFlag, [] { m_instance.reset(new CrashlyticsSdk(kLibraryName)); });
    return m_instance.get();
}

// Loading is only posted here, so anything passed to set or log before it has run is dropped, not
// queued.
CrashlyticsSdk::CrashlyticsSdk(std::string libraryName) : state_(std::make_shared<State>()) {
    state_->libraryName = std::move(libraryName);
    // If the object is destroyed first, the lock fails and the task does nothing.
    engine::Director::shared().post([weak = std::weak_ptr<State>(state_)] {
        if (const std::shared_ptr<State> state = weak.lock())
            load(*state);
    });
}

// Without a ctx there is nothing to release: load has not run, or it failed and left no library
// open.
CrashlyticsSdk::~CrashlyticsSdk() {
    if (!state_->ctx)
        return;
    // dispose is code inside the library, so it must run before dlclose, which may unmap it.
    state_->ctx->dispose(state_->ctx->handle);
    dlclose(state_->ctx->library);
    state_->ctx.reset();
}

void CrashlyticsSdk::load(State& state) {
    auto ctx = std::make_unique<Context>();
    ctx->library = dlopen(state.libraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!ctx->library) {
        engine::logOnce("crash reports: " + state.libraryName, "crash reports off: %s not loaded",
                        state.libraryName.c_str());
        return;
    }
    // Every symbol is looked up (no short cut) so the log names each missing one.
    bool complete =
        resolve(ctx->library, state.libraryName, "external_api_initialize", ctx->initialize);
    complete &= resolve(ctx->library, state.libraryName, "external_api_set", ctx->set);
    complete &= resolve(ctx->library, state.libraryName, "external_api_log", ctx->log);
    complete &= resolve(ctx->library, state.libraryName, "external_api_dispose", ctx->dispose);
    complete &= resolve(ctx->library, state.libraryName, "external_api_set_user_identifier",
                        ctx->setUserIdentifier);
    complete &=
        resolve(ctx->library, state.libraryName, "external_api_set_user_name", ctx->setUserName);
    complete &=
        resolve(ctx->library, state.libraryName, "external_api_set_user_email", ctx->setUserEmail);
    // With even one of the seven symbols missing, initialize is not called, the handle stays null
    // and the library is closed again below.
    if (complete)
        ctx->handle = ctx->initialize();
    if (!ctx->handle) {
        // Missing symbols were already reported by resolve, so this covers only a null handle.
        if (complete)
            engine::logOnce("crash reports: " + state.libraryName,
                            "crash reports off: %s did not start", state.libraryName.c_str());
        dlclose(ctx->library);
        return;
    }
    state.ctx = std::move(ctx);
}

// Drops all three arguments; none is passed to the library.
void CrashlyticsSdk::registerUser(const std::string&, const std::string&, const std::string&) {
    engine::logOnce("crash reports: user", "crash reports carry no user details");
}

// An empty value is skipped, so it cannot be used to clear a key set earlier.
void CrashlyticsSdk::set(const std::string& key, const std::string& value) {
    if (state_->ctx && !key.empty() && !value.empty())
        state_->ctx->set(state_->ctx->handle, key.c_str(), value.c_str());
}

void CrashlyticsSdk::log(const std::string& message) {
    if (state_->ctx && !message.empty())
        state_->ctx->log(state_->ctx->handle, message.c_str());
}

bool CrashlyticsSdk::isLoaded() const {
    return state_->ctx != nullptr;
}
