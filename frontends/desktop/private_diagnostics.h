// Diagnostics of a desktop engine: the lines hold typed text, so they are written only when
// asked and never while a private field (password, PIN) has focus.
#pragma once

#include <string>

#include "platform/log.h"

namespace numberinput {

// Empty target: off. "syslog": through systemLog. Anything else: appended to that file.
// False when the file cannot be opened (diagnostics then stay off).
bool startPrivateAwareDiagnostics(const std::string& target, LogSink systemLog);

void setPrivateInput(bool isPrivate);
bool privateInput();

}  // namespace numberinput
