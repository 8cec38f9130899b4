/*
 * Sends two streams of lines to their sinks: diagnostics, which go through the shared
 * private-aware layer, and warnings, which are copied to standard error and the system log.
 */
#include "frontends/ibus/diagnostics.h"

#include <syslog.h>

#include <cstdarg>
#include <cstdio>

#include "frontends/desktop/private_diagnostics.h"
#include "platform/log.h"

namespace numberinput::ibus {
namespace {

void openSystemLog() {
  // Shared by both streams, so whichever starts first opens the log and the other finds it open.
  static bool opened = false;
  if (!opened) openlog("numberinput-ibus", LOG_PID, LOG_USER);
  opened = true;
}

}  // namespace

bool startDiagnostics(const std::string& target) {
  if (target == "syslog") openSystemLog();
  return startPrivateAwareDiagnostics(target, [](std::string_view line) {
    syslog(LOG_DEBUG, "%.*s", static_cast<int>(line.size()), line.data());
  });
}

void setPrivateInput(bool isPrivate) {
  numberinput::setPrivateInput(isPrivate);
}

bool privateInput() {
  return numberinput::privateInput();
}

void routeWarnings(SystemLogWriter systemLog) {
  if (!systemLog) {
    openSystemLog();
    systemLog = [](int priority, std::string_view line) {
      syslog(priority, "%.*s", static_cast<int>(line.size()), line.data());
    };
  }
  // The sink is called after this function has returned, so it holds its own copy of the writer.
  setWarningSink([systemLog](std::string_view line) {
    std::fprintf(stderr, "numberinput-ibus: %.*s\n", static_cast<int>(line.size()), line.data());
    systemLog(LOG_WARNING, line);
  });
}

void warn(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  // Longer messages are cut to 511 characters and the terminator.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  NI_WARN("%s", line);
}

}  // namespace numberinput::ibus
