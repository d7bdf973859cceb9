// A stand-in crash-report library for the tests: the seven entry points the game resolves,
// each writing a line to a journal the test reads back through fake_crash_journal().
// Built three ways: complete, without external_api_log (FAKE_CRASH_NO_LOG), and with an
// initialise that gives no handle (FAKE_CRASH_NO_HANDLE).
#include <string>

namespace {

std::string& journal() {
    static std::string lines;
    return lines;
}

int handleValue = 7;

void note(const std::string& line) {
    journal() += line;
    journal() += '\n';
}

std::string handleName(void* handle) {
    return handle == &handleValue ? "handle" : "WRONG HANDLE";
}

} // namespace

extern "C" {

const char* fake_crash_journal() {
    return journal().c_str();
}

void fake_crash_clear() {
    journal().clear();
}

void* external_api_initialize() {
    note("initialize");
#ifdef FAKE_CRASH_NO_HANDLE
    return nullptr;
#else
    return &handleValue;
#endif
}

void external_api_set(void* handle, const char* key, const char* value) {
    note("set " + handleName(handle) + " " + key + "=" + value);
}

#ifndef FAKE_CRASH_NO_LOG
void external_api_log(void* handle, const char* message) {
    note("log " + handleName(handle) + " " + message);
}
#endif

void external_api_dispose(void* handle) {
    note("dispose " + handleName(handle));
}

void external_api_set_user_identifier(void* handle, const char* text) {
    note("user id " + handleName(handle) + " " + text);
}

void external_api_set_user_name(void* handle, const char* text) {
    note("user name " + handleName(handle) + " " + text);
}

void external_api_set_user_email(void* handle, const char* text) {
    note("user email " + handleName(handle) + " " + text);
}

} // extern "C"
