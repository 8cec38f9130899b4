// Where numberinput-ibus writes its diagnostic lines.
//
// The engine logs every candidate page and every committed text, which on a desktop is a
// record of what the user types. So nothing is written unless diagnostics were asked for,
// and nothing while a password or PIN field has focus.
#pragma once

#include <string>

namespace numberinput::ibus {

// target: "" (off), "syslog", or a file path (appended). False when the file cannot be
// opened; logging then stays off.
bool startDiagnostics(const std::string& target);

// While set, no line reaches the sink, whoever writes it.
void setPrivateInput(bool isPrivate);
bool privateInput();

// Trouble the user should be able to find even without diagnostics (missing tables, bus
// errors): standard error and the system log. Never pass typed text here.
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace numberinput::ibus
