#include "frontends/gtk/gtk_window_system.h"

#include <gtk/gtk.h>

#include <map>

#include "frontends/gtk/gtk_window.h"
#include "platform/log.h"

namespace numberinput {
namespace {

enum class GtkStart { kNotTried, kStarted, kFailed };
GtkStart gtkStart = GtkStart::kNotTried;

// Loads one layout file; null with one log line when it cannot be read or parsed.
GtkBuilder* loadBuilder(const std::string& path) {
  GtkBuilder* builder = gtk_builder_new();
  gtk::addActionHandlers(builder);
  GError* error = nullptr;
  if (!gtk_builder_add_from_file(builder, path.c_str(), &error)) {
    NI_LOG("cannot load layout %s: %s", path.c_str(), error ? error->message : "unknown error");
    g_clear_error(&error);
    gtk::discardBuilder(builder);
    return nullptr;
  }
  return builder;
}

class GtkWindowSystem : public WindowSystem {
 public:
  explicit GtkWindowSystem(std::string layoutDir)
      : layoutDir_(std::move(layoutDir)), front_(std::make_shared<gtk::FrontWindow>()) {}
  ~GtkWindowSystem() override {
    for (auto& [name, builder] : layouts_) gtk::discardBuilder(builder);
  }

  std::unique_ptr<Window> loadWindow(const std::string& layoutName,
                                     WindowController& owner) override {
    GtkBuilder* builder = loadBuilder(pathOf(layoutName));
    if (!builder) return nullptr;
    GObject* window = gtk_builder_get_object(builder, "window");
    if (!GTK_IS_WINDOW(window)) {
      NI_LOG("layout %s has no GtkWindow with the id \"window\"", pathOf(layoutName).c_str());
      gtk::discardBuilder(builder);
      return nullptr;
    }
    return std::make_unique<gtk::LoadedWindow>(builder, GTK_WINDOW(window), front_, owner);
  }

  bool loadLayout(const std::string& layoutName) override {
    if (layouts_.count(layoutName)) return true;
    GtkBuilder* builder = loadBuilder(pathOf(layoutName));
    if (!builder) return false;
    GSList* objects = gtk_builder_get_objects(builder);
    bool empty = objects == nullptr;
    g_slist_free(objects);
    if (empty) {
      NI_LOG("layout %s holds no objects", pathOf(layoutName).c_str());
      gtk::discardBuilder(builder);
      return false;
    }
    // Kept for the process's life, as the application's menu is.
    layouts_[layoutName] = builder;
    return true;
  }

  // Brings forward the window that was last made key: the application's own windows keep
  // their order, as activating an application does.
  void activateIgnoringOtherApps() override {
    if (GtkWindow* window = front_->get()) {
      if (gtk_widget_get_visible(GTK_WIDGET(window))) gtk_window_present(window);
      g_object_unref(window);
    }
  }

 private:
  std::string pathOf(const std::string& layoutName) const {
    return layoutDir_ + "/" + layoutName + ".ui";
  }

  std::string layoutDir_;
  std::shared_ptr<gtk::FrontWindow> front_;
  std::map<std::string, GtkBuilder*> layouts_;
};

}  // namespace

std::unique_ptr<WindowSystem> createGtkWindowSystem(const std::string& layoutDir) {
  // After a failed start GTK must not be touched again: creating a widget then crashes.
  if (gtkStart == GtkStart::kNotTried) {
    gtkStart = gtk_init_check() ? GtkStart::kStarted : GtkStart::kFailed;
  }
  if (gtkStart == GtkStart::kFailed) {
    NI_LOG("no display: the settings window cannot open");
    return nullptr;
  }
  return std::make_unique<GtkWindowSystem>(layoutDir);
}

void iterateGtkEvents() {
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

}  // namespace numberinput
