/*
 * Feeds the shared log into a destination chosen by a string, and writes warnings to fcitx5's own
 * log. The sinks that startDiagnostics installs read the private flag for each line, so
 * setPrivateInput needs no new sink to take effect. A warning goes to the fcitx5 category whatever
 * the flag says, while its NI_LOG copy passes through the sink and obeys it.
 */
#include "app/fcitx5/diagnostics.h"

#include <syslog.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "app/platform/log.h"

namespace numberinput::fcitx5 {
namespace {

std::atomic<bool> privateField{false};

}  // namespace

FCITX_DEFINE_LOG_CATEGORY(numberinputLog, "numberinput");

bool startDiagnostics(const std::string& target) {
  if (target.empty()) {
    setLogSink(nullptr);
    return true;
  }
  if (target == "syslog") {
    // The daemon's own identity: these lines are the addon's, inside fcitx5.
    setLogSink([](std::string_view line) {
      if (privateField.load(std::memory_order_relaxed)) return;
      syslog(LOG_USER | LOG_DEBUG, "numberinput: %.*s", static_cast<int>(line.size()), line.data());
    });
    return true;
  }
  LogSink file = logFileSink(target);
  if (!file) {
    setLogSink(nullptr);
    return false;
  }
  // The captured copy of file keeps the opened stream alive for as long as this sink is installed.
  setLogSink([file](std::string_view line) {
    if (privateField.load(std::memory_order_relaxed)) return;
    file(line);
  });
  return true;
}

void setPrivateInput(bool isPrivate) {
  privateField.store(isPrivate, std::memory_order_relaxed);
}

bool privateInput() {
  return privateField.load(std::memory_order_relaxed);
}

void warn(const char* format, ...) {
  // Longer text is cut to 511 bytes plus the terminating null.
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  FCITX_LOGC(numberinputLog, Warn) << line;
  NI_LOG("%s", line);
}

}  // namespace numberinput::fcitx5
