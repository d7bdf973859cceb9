// Diagnostic log lines: printf-style, to the event log, and on standard output only when asked
// for (the runner's --verbose).
#pragma once

#include <string>

namespace engine {

/// Formats like printf and records the line as a `log` event (and prints it when
/// setLogPrinting(true)).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Like log(), but only the first time `key` is seen in this process (missing assets
/// warn once per name). Returns true when the line was written.
bool logOnce(const std::string& key, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// printf-style formatting into a std::string (asset names are built with "%d").
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Whether log lines are also printed on standard output (off at start).
void setLogPrinting(bool on);

/// Makes every logOnce key new again (tests that check the warn-once rule).
void resetLogOnce();

} // namespace engine
