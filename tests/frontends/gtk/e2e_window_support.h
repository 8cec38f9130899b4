// What the settings window's end-to-end tests share: the GTK window module loaded as a host
// loads it, the GTK objects behind its windows and controls, and the main loop run for a while.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "platform/window.h"

namespace numberinput::testing {

// Lets the window map and draw.
void settle(int ms);

// A window system from the module, loaded once for the process as a host loads it.
std::unique_ptr<WindowSystem> openWindows(const std::string& layoutDir);

// The GTK objects behind the module's windows and controls, from the module itself: its classes
// are its own, which this program's copy of the binding cannot tell.
GtkWindow* gtkWindowOf(Window& window);
GtkWidget* gtkWidgetOf(Control& control);

guint countToplevels();

// The newest modal dialog among the toplevels, or null.
GtkDialog* openDialog();

// The text of that dialog, closed after reading; empty when there is none.
std::string takeDialog();

}  // namespace numberinput::testing
