// Where the Fcitx5 addon writes its lines.
//
// Diagnostic lines (candidate pages, committed text: a record of what the user types) are
// written only when asked for (NUMBERINPUT_LOG), and never while a password or sensitive field
// has focus (setPrivateInput). Warnings that hold no typed text (missing tables, a settings
// program that cannot start) always go to Fcitx5's own log, under the category "numberinput".
#pragma once

#include <fcitx-utils/log.h>

#include <string>

#include "frontends/desktop/private_diagnostics.h"

namespace numberinput::fcitx5 {

FCITX_DECLARE_LOG_CATEGORY(numberinputLog);

// target: "" (off), "syslog", or a file path (appended). False when the file cannot be
// opened; logging then stays off. Warnings (warn, NI_WARN) go to Fcitx5's log from now on.
bool startDiagnostics(const std::string& target);

}  // namespace numberinput::fcitx5
