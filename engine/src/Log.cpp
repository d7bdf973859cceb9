// printf-style diagnostics: every line lands in the event log as a `log` event; a session
// prints them only when asked to.
#include "engine/Log.h"

#include "engine/EventLog.h"

#include <cstdarg>
#include <cstdio>
#include <unordered_set>

namespace engine {
namespace {

// Formats each line into a string and hands it to emit, the one place that prints and records;
// logOnce first checks a set of used keys, which lasts until resetLogOnce empties it.
bool printing = false;

std::unordered_set<std::string>& seenKeys() {
    static std::unordered_set<std::string> keys;
    return keys;
}

std::string formatList(const char* fmt, va_list args) {
    va_list copy;
    // Reading a va_list uses it up, so the measuring pass runs on a copy and leaves `args` fresh
    // for the writing pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    // A negative length is a formatting error; like zero, it yields an empty string.
    if (length <= 0)
        return {};
    std::string text(static_cast<size_t>(length), '\0');
    // The extra byte is for the terminating zero, which lands on the string's own terminator.
    std::vsnprintf(text.data(), text.size() + 1, fmt, args);
    return text;
}

void emit(const std::string& text) {
    if (printing)
        std::printf("%s\n", text.c_str());
    EventLog::shared().record("log", {{"text", text}});
}

} // namespace

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string text = formatList(fmt, args);
    va_end(args);
    emit(text);
}

bool logOnce(const std::string& key, const char* fmt, ...) {
    if (!seenKeys().insert(key).second)
        return false;
    va_list args;
    va_start(args, fmt);
    const std::string text = formatList(fmt, args);
    va_end(args);
    emit(text);
    return true;
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = formatList(fmt, args);
    va_end(args);
    return text;
}

void setLogPrinting(bool on) {
    printing = on;
}

void resetLogOnce() {
    seenKeys().clear();
}

} // namespace engine
