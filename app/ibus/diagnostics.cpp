#include "app/ibus/diagnostics.h"

#include <syslog.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <memory>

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
  std::shared_ptr<std::FILE> file(std::fopen(target.c_str(), "ae"), [](std::FILE* f) {
    if (f) std::fclose(f);
  });
  if (!file) {
    setLogSink(nullptr);
    return false;
  }
  setLogSink([file](std::string_view line) {
    if (privateField.load(std::memory_order_relaxed)) return;
    std::fwrite(line.data(), 1, line.size(), file.get());
    std::fputc('\n', file.get());
    std::fflush(file.get());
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
