#include "app/ibus/diagnostics.h"

#include <syslog.h>

#include <atomic>
#include <cstdio>
#include <cstdarg>

#include "app/platform/log.h"

namespace numberinput::ibus {
namespace {

std::atomic<bool> privateField{false};

void openSystemLog() {
  static bool opened = false;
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

void warn(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::fprintf(stderr, "numberinput-ibus: %s\n", line);
  openSystemLog();
  syslog(LOG_WARNING, "%s", line);
  NI_LOG("%s", line);
}

}  // namespace numberinput::ibus
