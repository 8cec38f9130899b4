// Where the Fcitx5 addon writes its lines.
//
// Diagnostic lines (candidate pages, committed text: a record of what the user types) are
// written only when asked for (NUMBERINPUT_LOG), and never while a password or sensitive field
// has focus. Warnings that hold no typed text (missing tables, a settings program that cannot
// start) always go to Fcitx5's own log, under the category "numberinput".
#pragma once

#include <fcitx-utils/log.h>

#include <string>

namespace numberinput::fcitx5 {

FCITX_DECLARE_LOG_CATEGORY(numberinputLog);

// target: "" (off), "syslog", or a file path (appended). False when the file cannot be
// opened; logging then stays off.
bool startDiagnostics(const std::string& target);

// While set, no diagnostic line reaches the sink, whoever writes it.
void setPrivateInput(bool isPrivate);
bool privateInput();

// Never pass typed text here.
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace numberinput::fcitx5
