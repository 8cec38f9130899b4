// One plain line per event. The host picks the sink; with no sink nothing is formatted,
// so the hot path pays one load and a branch.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace numberinput {

using LogSink = std::function<void(std::string_view line)>;

// Replaces the process-wide sink; an empty sink turns logging off.
void setLogSink(LogSink sink);
bool logEnabled();
// Sends the lines to a file, appended, one per line; false (and logging off) when it cannot
// be opened.
bool setLogFile(const std::string& path);
// A sink that appends to a file, one line each; empty when the file cannot be opened. It never
// blocks: a FIFO nobody reads does not open, and a line a full FIFO cannot take is dropped.
LogSink logFileSink(const std::string& path);

void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Warnings the user must hear of even with the log off (a settings file set aside, a broken
// code table). They never hold typed text. Each goes to the warning sink, which the host picks
// (standard error, the system log; standard error until one is set), and to the log.
void setWarningSink(LogSink sink);
void warnLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace numberinput

// A macro so that the arguments are not even evaluated while logging is off.
#define NI_WARN(...) ::numberinput::warnLine(__VA_ARGS__)

#define NI_LOG(...)                                                       \
  do {                                                                    \
    if (::numberinput::logEnabled()) ::numberinput::logLine(__VA_ARGS__); \
  } while (0)
