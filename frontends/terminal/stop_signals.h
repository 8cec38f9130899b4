// SIGINT, SIGTERM, SIGHUP and SIGQUIT from outside end the interactive session as Ctrl-D does:
// the first one only asks the session to end (its text is printed, the terminal given back),
// and the process then ends by that signal, so that whoever sent it sees it. A second one while
// the session is ending ends the process at once, the terminal given back first.
#pragma once

namespace numberinput::stop_signals {

// Installs the handlers for the rest of the process (again: nothing more). Any thread may take
// the signal: fd() tells the session's loop.
void install();
// Becomes readable once a stop signal came; -1 before install().
int fd();
// The signal that asked to stop, or 0.
int received();
// When a stop signal came: ends the process by it (returns otherwise).
void endProcessIfAsked();

}  // namespace numberinput::stop_signals
