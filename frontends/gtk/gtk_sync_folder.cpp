// The settings window's sync folder: the handlers of its entry and buttons, and GTK's folder
// chooser behind Window::chooseFolder.
#include <functional>
#include <string>

#include "frontends/gtk/gtk_window.h"

namespace numberinput::gtk {
namespace {

// Turns the sync folder controls' clicks and Return presses into named actions, and lets the user
// pick a folder. addSyncFolderHandlers ties the names used in a layout to handlers, which pass the
// sending widget to reportAction. chooseFolder only shows the chooser and returns; onFolderChosen
// runs later, on the response. The callback travels between the two as data on the chooser.
constexpr const char* kChosenKey = "numberinput-chosen";
using Chosen = std::function<void(const std::string&)>;

// The entry's activate (Return) and the two buttons' clicked.
void setSyncFolderHandler(GtkWidget* sender, gpointer) {
  reportAction(sender, "setSyncFolder");
}
void chooseSyncFolderHandler(GtkWidget* sender, gpointer) {
  reportAction(sender, "chooseSyncFolder");
}
void syncNowHandler(GtkWidget* sender, gpointer) {
  reportAction(sender, "syncNow");
}

// Cancelling skips the callback but still reaches the final unref, which gives up the reference
// chooseFolder created.
void onFolderChosen(GtkNativeDialog* chooser, int response, gpointer) {
  auto* chosen = static_cast<Chosen*>(g_object_get_data(G_OBJECT(chooser), kChosenKey));
  if (response == GTK_RESPONSE_ACCEPT) {
    GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(chooser));
    char* path = file ? g_file_get_path(file) : nullptr;
    // A folder with no local path gives null here and is not reported. The callback runs before
    // the chooser's unref, which can free it.
    if (path && chosen && *chosen) (*chosen)(path);
    g_free(path);
    if (file) g_object_unref(file);
  }
  g_object_unref(chooser);
}

}  // namespace

void addSyncFolderHandlers(GtkBuilderScope* scope) {
  gtk_builder_cscope_add_callback_symbol(GTK_BUILDER_CSCOPE(scope), "setSyncFolder",
                                         G_CALLBACK(setSyncFolderHandler));
  gtk_builder_cscope_add_callback_symbol(GTK_BUILDER_CSCOPE(scope), "chooseSyncFolder",
                                         G_CALLBACK(chooseSyncFolderHandler));
  gtk_builder_cscope_add_callback_symbol(GTK_BUILDER_CSCOPE(scope), "syncNow",
                                         G_CALLBACK(syncNowHandler));
}

void LoadedWindow::chooseFolder(const std::string& title, const std::string& current,
                                Chosen chosen) {
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      title.c_str(), gtkWindow(), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
  // With an empty current the starting folder is left to GTK.
  if (!current.empty()) {
    GFile* start = g_file_new_for_path(current.c_str());
    gtk_file_chooser_set_file(GTK_FILE_CHOOSER(chooser), start, nullptr);
    g_object_unref(start);
  }
  // The answer comes after this method has returned, so the callback moves to the heap; the
  // deleter frees it with the chooser.
  g_object_set_data_full(G_OBJECT(chooser), kChosenKey, new Chosen(std::move(chosen)),
                         [](gpointer data) { delete static_cast<Chosen*>(data); });
  g_signal_connect(chooser, "response", G_CALLBACK(onFolderChosen), nullptr);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace numberinput::gtk
