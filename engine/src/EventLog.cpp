// Event log lines are built with nlohmann-json so that every string is escaped properly.
#include "engine/EventLog.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

namespace engine {
namespace {

// Turns events into single lines of JSON and hands each to whichever outputs are on: an open file,
// the captured list, a listener. Both record() overloads return before any formatting when all
// three are off; otherwise formatLine() builds the line, with toJson() converting values and
// recursing into lists, and write() passes it on. The time comes from time_ as it stands at the
// call.
nlohmann::ordered_json toJson(const EventValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::ordered_json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, EventValue::List>) {
                nlohmann::ordered_json list = nlohmann::ordered_json::array();
                for (const auto& item : v)
                    list.push_back(toJson(item));
                return list;
            } else if constexpr (std::is_same_v<T, double>) {
                // JSON has no NaN or infinity, so these become null.
                if (!std::isfinite(v))
                    return nullptr;
                return v;
            } else {
                return v;
            }
        },
        value.get());
}

template <typename Fields>
std::string formatLine(double t, std::string_view ev, const Fields& fields) {
    // Keys keep the order they were added, so t and ev lead; a repeated key overwrites the earlier
    // value in place.
    nlohmann::ordered_json line;
    // Three decimals, as the log promises: round once here so every writer agrees.
    line["t"] = std::round(t * 1000.0) / 1000.0;
    line["ev"] = std::string(ev);
    for (const auto& [key, value] : fields)
        line[std::string(key)] = toJson(value);
    // Invalid UTF-8 becomes a replacement character; the default handler would throw.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace

EventLog& EventLog::shared() {
    static EventLog log;
    return log;
}

bool EventLog::openFile(const std::string& path) {
    closeFile();
    file_ = std::fopen(path.c_str(), "w");
    // closeFile() can leave this set: when fclose() fails, && skips the exchange.
    fileFailed_ = false;
    return file_ != nullptr;
}

// True when no file is open; false if closing or any earlier write to the file failed.
bool EventLog::closeFile() {
    if (!file_)
        return true;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed && !std::exchange(fileFailed_, false);
}

void EventLog::record(std::string_view ev, std::initializer_list<EventField> fields) {
    if (!file_ && !capturing_ && !listener_)
        return;
    write(formatLine(time_, ev, fields));
}

void EventLog::record(std::string_view ev, const std::vector<EventField>& fields) {
    if (!file_ && !capturing_ && !listener_)
        return;
    write(formatLine(time_, ev, fields));
}

void EventLog::setListener(std::function<void(const std::string&)> listener) {
    listener_ = std::move(listener);
}

void EventLog::setCapturing(bool on) {
    capturing_ = on;
}

void EventLog::write(const std::string& line) {
    if (file_ && !fileFailed_) {
        // A line that does not reach the disk ends the writing: the rest would only be
        // lines after a hole.
        fileFailed_ = std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF ||
                      std::fflush(file_) != 0;
    }
    // A failed file stops neither capturing nor the listener.
    if (capturing_)
        captured_.push_back(line);
    if (listener_)
        listener_(line);
}

} // namespace engine
