// The GTK objects behind the window role's wrappers, for code that already speaks GTK (the
// binding itself and its tests). Hosts use gtk_window_system.h instead.
#pragma once

#include <gtk/gtk.h>

#include "platform/window.h"

namespace numberinput::gtk {

// The GtkWindow of a window loaded by the GTK window system, else null.
GtkWindow* gtkWindowOf(Window& window);
// The widget behind a control of such a window, else null.
GtkWidget* gtkWidgetOf(Control& control);

// Runs pending events until the window is active or about timeoutMs have passed; true when
// it became active. Without a window manager an X11 window may never become active.
bool settleUntilActive(GtkWindow* window, int timeoutMs);

}  // namespace numberinput::gtk
