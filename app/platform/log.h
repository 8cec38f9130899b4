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
// A sink that appends to a file, one line each, flushed; empty when the file cannot be opened.
LogSink logFileSink(const std::string& path);

void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace numberinput

// A macro so that the arguments are not even evaluated while logging is off.
#define NI_LOG(...)                                                       \
  do {                                                                    \
    if (::numberinput::logEnabled()) ::numberinput::logLine(__VA_ARGS__); \
  } while (0)
