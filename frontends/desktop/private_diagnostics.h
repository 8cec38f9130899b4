// Diagnostics of a desktop engine: the lines hold typed text, so they are written only when
// asked and never while a private field (password, PIN) has focus.
#pragma once

#include <string>

#include "platform/log.h"

namespace numberinput {

// Empty target: off. "syslog": through systemLog. Anything else: appended to that file.
// False when the file cannot be opened (diagnostics then stay off).
bool startPrivateAwareDiagnostics(const std::string& target, LogSink systemLog);

// While set, no diagnostic line reaches the sink, whoever writes it.
void setPrivateInput(bool isPrivate);
bool privateInput();

// Trouble the user should be able to find even without diagnostics (missing tables, bus
// errors, a settings program that cannot start): as NI_WARN, to the warning sink the binding
// set. Never pass typed text here.
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace numberinput
