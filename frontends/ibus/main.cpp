// numberinput-ibus: the IBus engine process. Opens the code tables, claims the connection's
// bus name (or registers its own component), and runs the GLib main loop. The settings window
// is a program of its own (numberinput-settings), started from the input menu: the engine
// loads no toolkit.
#include <glib-unix.h>
#include <ibus.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frontends/desktop/settings_program.h"
#include "frontends/ibus/diagnostics.h"
#include "frontends/ibus/ibus_engine.h"
#include "frontends/ibus/ibus_server.h"
#include "frontends/ibus/options.h"
#include "platform/bundle.h"
#include "platform/install_paths.h"
#include "platform/log.h"
#include "settings/file_user_defaults.h"
#include "store/database_manager.h"
#include "store/sync/sync_service.h"
#include "store/user_words/user_words.h"

namespace numberinput::ibus {
namespace {

// The settings program runs detached: it is nobody's child to wait for, and it outlives the
// engine if the engine goes first.
bool startDetached(const std::vector<std::string>& argv) {
  std::vector<gchar*> args;
  for (const std::string& argument : argv) args.push_back(const_cast<gchar*>(argument.c_str()));
  args.push_back(nullptr);
  GError* error = nullptr;
  if (!g_spawn_async(nullptr, args.data(), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr,
                     nullptr, &error)) {
    NI_LOG("cannot start %s: %s", argv[0].c_str(), error->message);
    g_error_free(error);
    return false;
  }
  return true;
}

// A change to the defaults file or the word list, whoever made it: the focused context
// follows at its next key.
gboolean watchedFilesChanged(gint, GIOCondition, gpointer server) {
  static_cast<desktop::DesktopServer*>(server)->watchedFilesChanged();
  return G_SOURCE_CONTINUE;
}

IBusComponent* ownComponent(const std::string& program) {
  IBusComponent* component = ibus_component_new(kBusName, "NumberInput", PROJECT_VERSION_TEXT, "",
                                                "numberinput", "", program.c_str(), "");
  ibus_component_add_engine(
      component, ibus_engine_desc_new_varargs(
                     "name", kEngineName, "longname", "NumberInput", "description",
                     "Chinese by stroke numbers", "language", "zh_CN", "author", "numberinput",
                     "layout", "default", "setup", NUMBERINPUT_SETTINGS_PROGRAM_TEXT, nullptr));
  return component;
}

// GLib calls this from the main loop, not inside the signal handler itself, so logging is allowed
// here. G_SOURCE_CONTINUE keeps the source installed, because run later removes it by id and that
// id must still exist.
gboolean quitOnSignal(gpointer loop) {
  NI_LOG("signal: leaving");
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_CONTINUE;
}

void quitOnDisconnect(IBusBus*, gpointer loop) {
  NI_LOG("bus disconnected: leaving");
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

int run(const Options& options, const std::string& program) {
  routeWarnings();
  if (!startDiagnostics(options.logTarget)) {
    warn("cannot open the log file %s; diagnostics stay off", options.logTarget.c_str());
  }
  NI_LOG("start pid %ld resources %s", static_cast<long>(getpid()), options.resourceDir.c_str());

  DirectoryBundle bundle(options.resourceDir, kBundleIdentifier);
  DatabaseManager& tables = DatabaseManager::getInstance();
  if (!tables.openDatabase(bundle)) {
    // Lookups in a broken edition fall back to the typed digits; the engine still runs.
    warn("%s", tables.tablesWarning().c_str());
  }

  ibus_init();
  IBusBus* bus = ibus_bus_new();
  if (!ibus_bus_is_connected(bus)) {
    warn("cannot connect to ibus-daemon");
    g_object_unref(bus);
    return 1;
  }

  const std::string defaultsPath = FileUserDefaults::defaultPath();
  auto server = std::make_unique<desktop::DesktopServer>(
      std::make_unique<FileUserDefaults>(defaultsPath),
      std::make_unique<desktop::SettingsProgram>(
          desktop::settingsProgramFor(dataDirForProgram(
              NUMBERINPUT_BUILD_PROGRAM_DIR, NUMBERINPUT_BUILD_SETTINGS_PROGRAM,
              NUMBERINPUT_SETTINGS_FROM_PROGRAM, NUMBERINPUT_SETTINGS_PROGRAM_TEXT)),
          options.resourceDir, &startDetached));
  server->watchFiles(defaultsPath, server->services().paths.wordsFile);
  guint watch = server->watchDescriptor() < 0 ? 0
                                              : g_unix_fd_add(server->watchDescriptor(), G_IO_IN,
                                                              watchedFilesChanged, server.get());

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_signal_connect(bus, "disconnected", G_CALLBACK(quitOnDisconnect), loop);
  guint term = g_unix_signal_add(SIGTERM, quitOnSignal, loop);
  guint interrupt = g_unix_signal_add(SIGINT, quitOnSignal, loop);

  IBusFactory* factory = ibus_factory_new(ibus_bus_get_connection(bus));
  g_object_ref_sink(factory);
  serveEnginesFrom(factory, *server);

  int status = 0;
  if (options.ibusMode) {
    guint reply = ibus_bus_request_name(bus, kBusName, 0);
    if (reply != IBUS_BUS_REQUEST_NAME_REPLY_PRIMARY_OWNER &&
        reply != IBUS_BUS_REQUEST_NAME_REPLY_ALREADY_OWNER) {
      warn("cannot own the bus name %s (reply %u)", kBusName, reply);
      status = 1;
    }
  } else {
    IBusComponent* component = ownComponent(program);
    if (!ibus_bus_register_component(bus, component)) {
      warn("cannot register the component %s", kBusName);
      status = 1;
    }
    g_object_unref(component);
  }

  if (status == 0) {
    NI_LOG("ready as %s", kBusName);
    g_main_loop_run(loop);
  }

  // Engines go before the server they serve from.
  ibus_object_destroy(IBUS_OBJECT(factory));
  g_object_unref(factory);
  g_source_remove(term);
  g_source_remove(interrupt);
  g_signal_handlers_disconnect_by_data(bus, loop);
  g_main_loop_unref(loop);
  if (watch) g_source_remove(watch);
  // The last sync, the learned counts with it, and the last choices written.
  server.reset();
  g_object_unref(bus);
  DatabaseManager::getInstance().closeDatabase();
  NI_LOG("exit %d", status);
  return status;
}

}  // namespace
}  // namespace numberinput::ibus

int main(int argc, char** argv) {
  using namespace numberinput::ibus;
  std::vector<std::string> arguments(argv, argv + argc);
  std::string error;
  // The lambda keeps an unset variable (nothing) apart from one set to an empty string;
  // parseOptions falls back to its defaults only for the unset one.
  auto options = parseOptions(
      arguments,
      [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
      },
      numberinput::dataDirBesideExecutable(NUMBERINPUT_DATA_FROM_PROGRAM,
                                           NUMBERINPUT_DATA_DIR_TEXT),
      &error);
  // A bad command line ends with status 2 and the reason on standard error. Requested help goes to
  // standard output with status 0, but only when all arguments parsed.
  if (!options) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), usage(arguments[0]).c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(usage(arguments[0]).c_str(), stdout);
    return 0;
  }
  return run(*options, arguments[0]);
}
