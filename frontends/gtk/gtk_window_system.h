// The GTK 4 binding of the window role. This header is free of GTK so that hosts can use it.
#pragma once

#include <memory>
#include <string>

#include "platform/window.h"

namespace numberinput {

// Null when there is no display (one log line); GTK is never touched after a failed start.
// layoutDir holds the GtkBuilder layouts (SettingsWindowController.ui, MainMenu.ui); a
// layout is read when it is first needed, so a missing or broken file shows only then, as
// one log line and no window.
// Main thread only. The windows it loads may outlive it.
std::unique_ptr<WindowSystem> createGtkWindowSystem(const std::string& layoutDir);

// Handles pending GTK events without blocking, for hosts that run a loop of their own.
// Harmless when GTK could not start.
void iterateGtkEvents();

}  // namespace numberinput
