// The event log: one JSON object a line, each stamped with the simulated time.
// Screens, audio, the host bridge and the runner all report what they do here, so a
// replayed session can be compared line by line. No JSON library leaks through.
#pragma once

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

/// A value of an event field: null, bool, integer, real, text or a list of values.
class EventValue {
public:
    using List = std::vector<EventValue>;
    EventValue() = default;
    EventValue(std::nullptr_t) {}
    EventValue(bool b) : value_(b) {}
    EventValue(int i) : value_(static_cast<long long>(i)) {}
    EventValue(unsigned int i) : value_(static_cast<long long>(i)) {}
    EventValue(long i) : value_(static_cast<long long>(i)) {}
    EventValue(long long i) : value_(i) {}
    EventValue(unsigned long i) : value_(static_cast<long long>(i)) {}
    EventValue(unsigned long long i) : value_(static_cast<long long>(i)) {}
    EventValue(float d) : value_(static_cast<double>(d)) {}
    EventValue(double d) : value_(d) {}
    EventValue(const char* s) : value_(std::string(s)) {}
    EventValue(std::string s) : value_(std::move(s)) {}
    EventValue(std::string_view s) : value_(std::string(s)) {}
    EventValue(List l) : value_(std::move(l)) {}

    const std::variant<std::monostate, bool, long long, double, std::string, List>& get() const {
        return value_;
    }

private:
    std::variant<std::monostate, bool, long long, double, std::string, List> value_;
};

using EventField = std::pair<std::string_view, EventValue>;

/// Process-wide event log. Writes nothing until a file or a listener is attached.
class EventLog {
public:
    static EventLog& shared();

    /// Starts writing JSON Lines to `path` (truncated). Returns false if it cannot be opened.
    bool openFile(const std::string& path);
    /// Flushes and closes the file, if any. False when some line could not be written (a
    /// full disk): the log on disk is cut short.
    bool closeFile();

    /// Simulated seconds since start; the tick loop advances it, every line carries it.
    void setTime(double seconds) { time_ = seconds; }
    double time() const { return time_; }

    /// Appends one line: {"t":…, "ev":ev, fields…}. Field order is kept.
    void record(std::string_view ev, std::initializer_list<EventField> fields);
    void record(std::string_view ev, const std::vector<EventField>& fields);

    /// Every formatted line is also handed to the listener (tests capture lines this way).
    /// Pass an empty function to remove it.
    void setListener(std::function<void(const std::string& line)> listener);

    /// Lines recorded since the last clearCaptured() while capturing is on (for tests).
    void setCapturing(bool on);
    const std::vector<std::string>& captured() const { return captured_; }
    void clearCaptured() {
        captured_.clear();
        ++captureGeneration_;
    }
    /// Counts the clearCaptured() calls, so a reader that parsed the captured lines once can
    /// tell whether they still begin the same way and only parse the lines added since.
    unsigned long captureGeneration() const { return captureGeneration_; }

private:
    EventLog() = default;
    void write(const std::string& line);

    double time_ = 0.0;
    std::FILE* file_ = nullptr;
    bool fileFailed_ = false;
    bool capturing_ = false;
    std::vector<std::string> captured_;
    unsigned long captureGeneration_ = 0;
    std::function<void(const std::string&)> listener_;
};

} // namespace engine
