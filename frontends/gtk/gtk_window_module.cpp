// The GTK window binding as a module that hosts load when they first need a window (see
// frontends/common/window_module.h). Only these entry points are exported.
#include <string_view>

#include "frontends/common/window_module.h"
#include "frontends/gtk/gtk_widgets.h"
#include "frontends/gtk/gtk_window_system.h"
#include "platform/log.h"

#define NUMBERINPUT_EXPORT __attribute__((visibility("default")))

extern "C" {

NUMBERINPUT_EXPORT int numberinput_window_module_interface() {
  return numberinput::kWindowModuleInterface;
}

NUMBERINPUT_EXPORT numberinput::WindowSystem* numberinput_window_module_create(
    const char* layoutDir, void (*log)(const char* line), void (*warn)(const char* line)) {
  using namespace numberinput;
  // The module carries its own copy of the log; its lines are handed to the host's sinks,
  // which decide whether they are written.
  setLogSink([log](std::string_view line) { log(std::string(line).c_str()); });
  setWarningSink([warn](std::string_view line) { warn(std::string(line).c_str()); });
  return createGtkWindowSystem(layoutDir).release();
}

NUMBERINPUT_EXPORT void numberinput_window_module_iterate() {
  numberinput::iterateGtkEvents();
}

// For code that already speaks GTK (the binding's tests): the GTK objects behind the windows
// and controls this module made, as gtk_widgets.h gives them; the classes behind the roles are
// the module's own, so only its copy of these can tell them.
NUMBERINPUT_EXPORT GtkWindow* numberinput_gtk_window_of(numberinput::Window& window) {
  return numberinput::gtk::gtkWindowOf(window);
}

NUMBERINPUT_EXPORT GtkWidget* numberinput_gtk_widget_of(numberinput::Control& control) {
  return numberinput::gtk::gtkWidgetOf(control);
}
}
