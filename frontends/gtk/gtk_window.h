// A window loaded from a GtkBuilder layout, and its tagged controls.
#pragma once

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <string>

#include "platform/window.h"

namespace numberinput::gtk {

// The window the application last brought to the front, shared by the window system and its
// windows. Held weakly: a destroyed window reads as null.
class FrontWindow {
 public:
  FrontWindow() { g_weak_ref_init(&ref_, nullptr); }
  ~FrontWindow() { g_weak_ref_clear(&ref_); }
  FrontWindow(const FrontWindow&) = delete;
  FrontWindow& operator=(const FrontWindow&) = delete;
  void set(GtkWindow* window) { g_weak_ref_set(&ref_, window); }
  // A new reference, or null.
  GtkWindow* get() { return static_cast<GtkWindow*>(g_weak_ref_get(&ref_)); }

 private:
  GWeakRef ref_;
};

// What a control's change signal reaches, through the widget's data.
class ActionTarget {
 public:
  virtual ~ActionTarget() = default;
  virtual void report(const char* action) = 0;
};

class LoadedWindow : public Window {
 public:
  // Takes the builder's reference; window is one of the builder's objects.
  LoadedWindow(GtkBuilder* builder, GtkWindow* window, std::shared_ptr<FrontWindow> front,
               WindowController& owner);
  ~LoadedWindow() override;
  LoadedWindow(const LoadedWindow&) = delete;
  LoadedWindow& operator=(const LoadedWindow&) = delete;

  void setLevel(int level) override;
  void center() override;
  void makeKeyAndOrderFront() override;
  bool isKeyWindow() const override;
  ComboBox* comboBoxWithTag(int tag) override;
  Switch* switchWithTag(int tag) override;
  TextInput* textInputWithTag(int tag) override;
  ListBox* listBoxWithTag(int tag) override;
  // A modal question with Cancel and OK over the window.
  void confirm(const std::string& question, std::function<void()> onYes) override;
  void tell(const std::string& message) override;
  // GTK's folder chooser over the window.
  void chooseFolder(const std::string& title, const std::string& current,
                    std::function<void(const std::string&)> chosen) override;

  GtkWindow* gtkWindow() const { return window_; }

 private:
  static void onMap(GtkWidget* widget, gpointer self);
  static void onActive(GObject* window, GParamSpec*, gpointer owner);
  static void onLayout(GdkSurface* surface, int width, int height, gpointer self);
  void applyPlacement();
  // The control tagged `tag` when it is a T, else null.
  template <class T>
  T* controlWithTag(int tag) {
    auto found = controls_.find(tag);
    return found == controls_.end() ? nullptr : dynamic_cast<T*>(found->second.get());
  }

  GtkBuilder* builder_;
  GtkWindow* window_;
  std::shared_ptr<FrontWindow> front_;
  std::map<int, std::unique_ptr<Control>> controls_;
  gulong mapHandler_ = 0;
  gulong activeHandler_ = 0;
  int level_ = 0;
  bool centerOnMap_ = false;
};

// Registers the layout's action handler names ("selectMethod", "enableMethod",
// "clearLearned", "addWord", "removeWord") with a builder; every loaded layout uses it.
void addActionHandlers(GtkBuilder* builder);
// Reports the action of the control a handler was called for to the control's owner.
void reportAction(gpointer sender, const char* action);
// The handlers of the sync folder's controls (gtk_sync_folder.cpp).
void addSyncFolderHandlers(GtkBuilderScope* scope);

// Destroys the windows a builder made (after a failed or unwanted load) and drops it.
void discardBuilder(GtkBuilder* builder);

}  // namespace numberinput::gtk
