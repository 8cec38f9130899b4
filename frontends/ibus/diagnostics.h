// Where numberinput-ibus writes its diagnostic lines.
//
// The engine logs every candidate page and every committed text, which on a desktop is a
// record of what the user types. So nothing is written unless diagnostics were asked for,
// and nothing while a password or PIN field has focus.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace numberinput::ibus {

// target: "" (off), "syslog", or a file path (appended). False when the file cannot be
// opened; logging then stays off.
bool startDiagnostics(const std::string& target);

// While set, no line reaches the sink, whoever writes it.
void setPrivateInput(bool isPrivate);
bool privateInput();

// Where the warnings of every part (NI_WARN: a settings file set aside, a broken code table)
// go from now on: the system log and standard error, whether diagnostics are on or not, and
// also while a private field has focus, since they never hold typed text. systemLog stands in
// for syslog(3) when given.
using SystemLogWriter = std::function<void(int priority, std::string_view line)>;
void routeWarnings(SystemLogWriter systemLog = nullptr);

// Trouble the user should be able to find even without diagnostics (missing tables, bus
// errors): as NI_WARN. Never pass typed text here.
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace numberinput::ibus
