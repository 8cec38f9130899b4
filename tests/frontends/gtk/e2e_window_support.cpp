#include "tests/frontends/gtk/e2e_window_support.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "frontends/common/window_module.h"

namespace numberinput::testing {

// Lets the window map and draw.
void settle(int ms) {
  gint64 end = g_get_monotonic_time() + ms * 1000;
  while (g_get_monotonic_time() < end) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
  }
}

// A window system from the module, loaded once for the process as a host loads it.
std::unique_ptr<WindowSystem> openWindows(const std::string& layoutDir) {
  static std::unique_ptr<WindowModule> module = [] {
    std::string error;
    auto loaded = WindowModule::open(NUMBERINPUT_GTK_WINDOW_MODULE, &error);
    EXPECT_NE(loaded, nullptr) << error;
    return loaded;
  }();
  return module ? module->createWindowSystem(layoutDir) : nullptr;
}

// The GTK objects behind the module's windows and controls, from the module itself: its classes
// are its own, which this program's copy of the binding cannot tell.
namespace {

template <typename Function>
Function moduleHelper(const char* name) {
  openWindows("/nonexistent");  // the module is loaded
  void* handle = dlopen(NUMBERINPUT_GTK_WINDOW_MODULE, RTLD_NOW | RTLD_NOLOAD);
  Function helper = handle ? reinterpret_cast<Function>(dlsym(handle, name)) : nullptr;
  if (!helper) ADD_FAILURE() << "the module has no " << name;
  return helper;
}

}  // namespace

GtkWindow* gtkWindowOf(Window& window) {
  static auto helper = moduleHelper<GtkWindow* (*)(Window&)>("numberinput_gtk_window_of");
  return helper ? helper(window) : nullptr;
}

GtkWidget* gtkWidgetOf(Control& control) {
  static auto helper = moduleHelper<GtkWidget* (*)(Control&)>("numberinput_gtk_widget_of");
  return helper ? helper(control) : nullptr;
}

guint countToplevels() {
  return g_list_model_get_n_items(gtk_window_get_toplevels());
}

// The newest modal dialog among the toplevels, or null.
GtkDialog* openDialog() {
  GListModel* toplevels = gtk_window_get_toplevels();
  GtkDialog* found = nullptr;
  for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
    GObject* item = static_cast<GObject*>(g_list_model_get_item(toplevels, i));
    if (GTK_IS_MESSAGE_DIALOG(item) && gtk_widget_get_visible(GTK_WIDGET(item))) {
      found = GTK_DIALOG(item);
    }
    g_object_unref(item);
  }
  return found;
}

std::string takeDialog() {
  settle(50);
  GtkDialog* dialog = openDialog();
  if (!dialog) return "";
  char* text = nullptr;
  g_object_get(dialog, "text", &text, nullptr);
  std::string out = text ? text : "";
  g_free(text);
  gtk_dialog_response(dialog, GTK_RESPONSE_CLOSE);
  settle(50);
  return out;
}

}  // namespace numberinput::testing
