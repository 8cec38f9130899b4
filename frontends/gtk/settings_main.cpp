// numberinput-settings: the settings window as a program of its own, for hosts that must not
// open GTK in their own process (the Fcitx5 addon starts it from its input menu) and for the
// desktop's application list. It edits the same defaults file as every host.
//
// One instance runs per session (a GtkApplication on the session bus): starting it again
// brings the open window forward instead of opening another. Closing the window ends it.
#include <gtk/gtk.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/services.h"
#include "engine/user_data_actions.h"
#include "frontends/gtk/gtk_widgets.h"
#include "frontends/gtk/gtk_window_system.h"
#include "platform/bundle.h"
#include "platform/install_paths.h"
#include "platform/log.h"
#include "platform/translation.h"
#include "settings/file_user_defaults.h"
#include "settings/settings_window_controller.h"
#include "store/database_manager.h"
#include "store/learning/learned_store.h"
#include "store/sync/sync_service.h"
#include "store/user_words/user_words.h"

namespace numberinput {
namespace {

constexpr const char* kApplicationId = "org.numberinput.NumberInput.Settings";

struct Program {
  std::string layoutDir;
  std::unique_ptr<FileUserDefaults> defaults;
  std::unique_ptr<WindowSystem> windows;
  // The learned store, word list and sync the window's actions work on, and those actions.
  std::unique_ptr<Services> services;
  std::unique_ptr<StoreUserData> userData;
  std::unique_ptr<SettingsWindowController> store;
  int status = 0;
};

void releaseOnHide(GtkWidget*, gpointer application) {
  NI_LOG("window closed");
  g_application_release(G_APPLICATION(application));
}

// The first activation loads the window and keeps the application running while it is
// shown; a later one (this process started again) brings it forward.
void activate(GtkApplication* application, gpointer data) {
  auto& program = *static_cast<Program*>(data);
  NI_LOG("activate");
  if (!program.store) {
    // The code tables sit beside the layouts: the word list's codes come from them.
    if (!DatabaseManager::getInstance().openDatabase(
            DirectoryBundle(program.layoutDir, kApplicationId))) {
      NI_WARN("%s", DatabaseManager::getInstance().tablesWarning().c_str());
    }
    program.defaults = std::make_unique<FileUserDefaults>(FileUserDefaults::defaultPath());
    program.windows = createGtkWindowSystem(program.layoutDir);
    program.services = std::make_unique<Services>();
    program.userData =
        std::make_unique<StoreUserData>(*program.services, DatabaseManager::getInstance());
    program.store = std::make_unique<SettingsWindowController>(
        *program.defaults, program.windows.get(), program.userData->actions());
    Window* window = program.store->window();
    GtkWindow* shown = window ? gtk::gtkWindowOf(*window) : nullptr;
    if (!shown) {
      std::fprintf(stderr, "numberinput-settings: %s %s\n",
                   tr("cannot load the settings window from"), program.layoutDir.c_str());
      program.status = 1;
      return;
    }
    g_application_hold(G_APPLICATION(application));
    g_signal_connect(shown, "hide", G_CALLBACK(releaseOnHide), application);
  }
  program.store->showWindow();
}

const char* kUsage =
    N_("Usage: numberinput-settings [--resources DIR]\n"
       "  --resources DIR   the window layouts (default: the build tree's when run from\n"
       "                    there, else the installed folder; environment\n"
       "                    NUMBERINPUT_RESOURCES)\n"
       "Edits $XDG_CONFIG_HOME/numberinput/defaults. Started again, it brings its window\n"
       "forward. NUMBERINPUT_LOG=FILE writes diagnostic lines to FILE.\n");

}  // namespace
}  // namespace numberinput

int main(int argc, char** argv) {
  using namespace numberinput;
  Program program;
  std::setlocale(LC_ALL, "");
  bindTranslations(dataDirForProgram(NUMBERINPUT_BUILD_PROGRAM_DIR, NUMBERINPUT_BUILD_LOCALE_DIR,
                                     NUMBERINPUT_LOCALE_FROM_PROGRAM, NUMBERINPUT_LOCALE_DIR_TEXT));
  const char* resources = std::getenv("NUMBERINPUT_RESOURCES");
  program.layoutDir =
      resources && *resources
          ? resources
          : dataDirForProgram(NUMBERINPUT_BUILD_PROGRAM_DIR, NUMBERINPUT_BUILD_RESOURCE_DIR,
                              NUMBERINPUT_DATA_FROM_PROGRAM, NUMBERINPUT_DATA_DIR_TEXT);
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::fputs(tr(kUsage), stdout);
      return 0;
    }
    if (argument == "--resources" && i + 1 < argc && *argv[i + 1]) {
      program.layoutDir = argv[++i];
    } else if (argument.rfind("--resources=", 0) == 0 && argument.size() > 12) {
      program.layoutDir = argument.substr(12);
    } else {
      std::fprintf(stderr, "numberinput-settings: %s %s\n%s", tr("bad option"), argument.c_str(),
                   tr(kUsage));
      return 2;
    }
  }
  if (const char* log = std::getenv("NUMBERINPUT_LOG"); log && *log && !setLogFile(log)) {
    std::fprintf(stderr, "numberinput-settings: %s %s\n", tr("cannot open the log file"), log);
  }
  // Without a display GTK must not be touched further (creating a widget would crash).
  if (!gtk_init_check()) {
    std::fprintf(stderr, "numberinput-settings: %s\n",
                 tr("no display; the settings window cannot open"));
    return 1;
  }
  GtkApplication* application =
      gtk_application_new(kApplicationId, static_cast<GApplicationFlags>(0));
  g_signal_connect(application, "activate", G_CALLBACK(activate), &program);
  // The options are ours: GApplication sees only the program name.
  int status = g_application_run(G_APPLICATION(application), 1, argv);
  program.store.reset();
  program.windows.reset();
  // "Sync now" may have started this program's own sync: its last run ends before the exit.
  program.userData.reset();
  program.services.reset();
  g_object_unref(application);
  NI_LOG("exit %d", status != 0 ? status : program.status);
  return status != 0 ? status : program.status;
}
