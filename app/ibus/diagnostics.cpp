/*
 * Keeps two separate routes: log lines, set up by startDiagnostics and dropped while the private
 * flag is set, and warnings, set up by routeWarnings, whose sink does not look at that flag. Both
 * can end in syslog, so they share openSystemLog.
 */
#include "app/ibus/diagnostics.h"

#include <syslog.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "app/platform/log.h"

namespace numberinput::ibus {
namespace {

std::atomic<bool> privateField{false};

void openSystemLog() {
  static bool opened = false;
  // startDiagnostics and routeWarnings may both come here; the static flag keeps the second from
  // calling openlog again.
  if (!opened) openlog("numberinput-ibus", LOG_PID, LOG_USER);
  opened = true;
}

}  // namespace

bool startDiagnostics(const std::string& target) {
  if (target.empty()) {
    setLogSink(nullptr);
    return true;
  }
  if (target == "syslog") {
    openSystemLog();
    setLogSink([](std::string_view line) {
      if (privateField.load(std::memory_order_relaxed)) return;
      // A string_view need not end in a null, so its length is passed as the precision.
      syslog(LOG_DEBUG, "%.*s", static_cast<int>(line.size()), line.data());
    });
    return true;
  }
  LogSink file = logFileSink(target);
  if (!file) {
    setLogSink(nullptr);
    return false;
  }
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

void routeWarnings(SystemLogWriter systemLog) {
  // An empty writer selects the real syslog; a caller's own writer is used as it is, without
  // openlog.
  if (!systemLog) {
    openSystemLog();
    systemLog = [](int priority, std::string_view line) {
      syslog(priority, "%.*s", static_cast<int>(line.size()), line.data());
    };
  }
  setWarningSink([systemLog](std::string_view line) {
    std::fprintf(stderr, "numberinput-ibus: %.*s\n", static_cast<int>(line.size()), line.data());
    systemLog(LOG_WARNING, line);
  });
}

void warn(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  NI_WARN("%s", line);
}

}  // namespace numberinput::ibus
