// Window-manager requests that GTK 4 no longer offers, made through X11 directly. Each is a
// no-op on other display back ends (Wayland gives clients no such control).
#pragma once

#include <gtk/gtk.h>

namespace numberinput::gtk {

// Asks the window manager to keep the window above normal windows (_NET_WM_STATE_ABOVE).
// The window must be mapped. False when the display is not X11.
bool x11KeepAbove(GtkWindow* window);

// Moves the mapped window, of the given size in application pixels, to the centre of its
// monitor. False when the display is not X11.
bool x11CenterOnMonitor(GtkWindow* window, int width, int height);

// Where the mapped window stands on the screen, in device pixels. False when not X11.
bool x11RootPosition(GtkWindow* window, int& x, int& y);

}  // namespace numberinput::gtk
