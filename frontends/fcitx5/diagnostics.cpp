#include "frontends/fcitx5/diagnostics.h"

#include <syslog.h>

#include "platform/log.h"

namespace numberinput::fcitx5 {
FCITX_DEFINE_LOG_CATEGORY(numberinputLog, "numberinput");

bool startDiagnostics(const std::string& target) {
  // The sink, like everything of the addon, lives and goes with the addon's library.
  setWarningSink([](std::string_view line) { FCITX_LOGC(numberinputLog, Warn) << line; });
  return startPrivateAwareDiagnostics(target, [](std::string_view line) {
    // The daemon's own identity: these lines are the addon's, inside fcitx5.
    syslog(LOG_USER | LOG_DEBUG, "numberinput: %.*s", static_cast<int>(line.size()), line.data());
  });
}

}  // namespace numberinput::fcitx5
