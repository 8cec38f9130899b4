/*
 * Routes diagnostic lines to the sink chosen at start and warnings to Fcitx5's log as well. The
 * private-input functions keep no state here; they forward to the flag in the enclosing namespace.
 */
#include "frontends/fcitx5/diagnostics.h"

#include <syslog.h>

#include <cstdarg>
#include <cstdio>

#include "frontends/desktop/private_diagnostics.h"
#include "platform/log.h"

namespace numberinput::fcitx5 {
FCITX_DEFINE_LOG_CATEGORY(numberinputLog, "numberinput");

bool startDiagnostics(const std::string& target) {
  // A string_view need not end in a null, so its length goes in as the precision.
  return startPrivateAwareDiagnostics(target, [](std::string_view line) {
    // The daemon's own identity: these lines are the addon's, inside fcitx5.
    syslog(LOG_USER | LOG_DEBUG, "numberinput: %.*s", static_cast<int>(line.size()), line.data());
  });
}

void setPrivateInput(bool isPrivate) {
  numberinput::setPrivateInput(isPrivate);
}

bool privateInput() {
  return numberinput::privateInput();
}

void warn(const char* format, ...) {
  // vsnprintf cuts a longer warning to 511 bytes plus the terminator.
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  FCITX_LOGC(numberinputLog, Warn) << line;
  NI_LOG("%s", line);
}

}  // namespace numberinput::fcitx5
