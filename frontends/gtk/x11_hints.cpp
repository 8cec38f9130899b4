// Kept apart from the rest of the binding: Xlib's macros (None, Bool, Window, ...) would clash
// with the platform role names.
#include "frontends/gtk/x11_hints.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif

namespace numberinput::gtk {

#ifdef GDK_WINDOWING_X11
namespace {

// What the X11 calls below need from a GTK window. It only borrows the display, window id and
// surface, so it is filled afresh in each call and not kept.
struct X11Target {
  Display* display = nullptr;
  ::Window window = 0;
  GdkSurface* surface = nullptr;
};

// False when the display or the surface is not X11, or when the window has no surface yet, which
// is the case until it is realized. The fields of target may be used only after true.
bool x11Target(GtkWindow* window, X11Target& target) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  if (!GDK_IS_X11_DISPLAY(display)) return false;
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  if (!surface || !GDK_IS_X11_SURFACE(surface)) return false;
  target.display = gdk_x11_display_get_xdisplay(display);
  target.window = gdk_x11_surface_get_xid(surface);
  target.surface = surface;
  return target.window != 0;
}

}  // namespace

bool x11KeepAbove(GtkWindow* window) {
  X11Target target;
  if (!x11Target(window, target)) return false;
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  // EWMH: a mapped window asks the window manager through a client message to the root.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = target.window;
  event.xclient.message_type = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE");
  event.xclient.format = 32;
  event.xclient.data.l[0] = 1;  // _NET_WM_STATE_ADD
  event.xclient.data.l[1] =
      static_cast<long>(gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE_ABOVE"));
  // A message can change two states at once; 0 says there is no second one.
  event.xclient.data.l[2] = 0;
  event.xclient.data.l[3] = 1;  // source: a normal application
  // The window manager listens on the root window under these two event masks, so the message goes
  // there and not to the window itself.
  XSendEvent(target.display, DefaultRootWindow(target.display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  // Xlib queues requests, and the flush sends them now. True means the request was sent, not that
  // the window manager granted it.
  XFlush(target.display);
  return true;
}

bool x11CenterOnMonitor(GtkWindow* window, int width, int height) {
  X11Target target;
  if (!x11Target(window, target)) return false;
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkMonitor* monitor = gdk_display_get_monitor_at_surface(display, target.surface);
  if (!monitor) return false;
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  // GDK sizes are in application pixels, X11 positions in device pixels.
  int scale = gdk_surface_get_scale_factor(target.surface);
  // On a monitor at x 1920 that is 1920 wide, a window of 800 gets 1920 + 560 = 2480. One of 2200
  // would get 1780, on the neighbouring monitor.
  int x = area.x + (area.width - width) / 2;
  int y = area.y + (area.height - height) / 2;
  // Clamping to the monitor's origin keeps the top left corner of an oversized window on it: 1780
  // becomes 1920. Scaling comes last, because everything before it is in application pixels.
  XMoveWindow(target.display, target.window, (x < area.x ? area.x : x) * scale,
              (y < area.y ? area.y : y) * scale);
  XFlush(target.display);
  return true;
}

bool x11RootPosition(GtkWindow* window, int& x, int& y) {
  X11Target target;
  if (!x11Target(window, target)) return false;
  ::Window child = 0;
  // Maps the window's own corner (0, 0) to root coordinates. The call gives zero when the two
  // windows are on different screens; child has to be passed but is not used.
  return XTranslateCoordinates(target.display, target.window, DefaultRootWindow(target.display), 0,
                               0, &x, &y, &child) != 0;
}

#else

bool x11KeepAbove(GtkWindow*) {
  return false;
}
bool x11CenterOnMonitor(GtkWindow*) {
  return false;
}

#endif

}  // namespace numberinput::gtk
