// Diagnostic log lines: printf-style, to standard error and to the event log.
#pragma once

#include <string>

namespace engine {

/// Formats like printf, writes the line to stderr and records a `log` event.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Like log(), but only the first time `key` is seen in this process (missing assets
/// warn once per name). Returns true when the line was written.
bool logOnce(const std::string& key, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// printf-style formatting into a std::string (asset names are built with "%d").
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Makes every logOnce key new again (tests that check the warn-once rule).
void resetLogOnce();

} // namespace engine
