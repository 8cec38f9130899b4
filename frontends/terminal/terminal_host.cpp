#include "frontends/terminal/terminal_host.h"

#include <filesystem>

#include "platform/install_paths.h"
#include "platform/log.h"
#include "store/database_manager.h"

namespace numberinput {

std::string defaultResourceDir() {
  // Run from the build tree, the host uses the tables generated there; installed, the data
  // folder beside its own prefix, wherever that prefix is.
  std::error_code error;
  std::string programDir = executableDir();
  if (!programDir.empty() &&
      std::filesystem::equivalent(programDir, NUMBERINPUT_BUILD_PROGRAM_DIR, error))
    return NUMBERINPUT_BUILD_RESOURCE_DIR;
  return dataDirBesideExecutable(NUMBERINPUT_DATA_FROM_PROGRAM, NUMBERINPUT_INSTALLED_DATA_DIR);
}

std::string gtkWindowModulePath() {
#ifdef NUMBERINPUT_GTK_WINDOW_MODULE
  std::error_code error;
  std::string programDir = executableDir();
  if (!programDir.empty() &&
      std::filesystem::equivalent(programDir, NUMBERINPUT_BUILD_PROGRAM_DIR, error))
    return std::string(NUMBERINPUT_BUILD_MODULE_DIR) + "/" + NUMBERINPUT_GTK_WINDOW_MODULE;
  return dataDirBesideExecutable(NUMBERINPUT_MODULE_FROM_PROGRAM,
                                 NUMBERINPUT_INSTALLED_MODULE_DIR) +
         "/" + NUMBERINPUT_GTK_WINDOW_MODULE;
#else
  return "";
#endif
}

namespace {

std::string openTables(const DirectoryBundle& bundle) {
  DatabaseManager& tables = DatabaseManager::getInstance();
  bool opened = tables.openDatabase(bundle);
  NI_LOG("openDatabase %s: %d", bundle.directory().c_str(), opened ? 1 : 0);
  // The engine works on without tables; the user is told, since every code of a broken
  // edition then offers only its own digits.
  return tables.tablesWarning();
}

}  // namespace

TerminalHost::TerminalHost(const std::string& resourceDir, const std::string& defaultsPath,
                           WindowSystem* windowSystem)
    : bundle_(resourceDir, kBundleIdentifier),
      tablesWarning_(openTables(bundle_)),
      server_(kBundleIdentifier, defaultsPath, windowSystem) {
  if (windowSystem && !windowSystem->loadLayout("MainMenu")) NI_LOG("cannot load MainMenu");
  std::unique_ptr<InputController> made = server_.makeController(field_);
  controller_.reset(static_cast<NumberInputController*>(made.release()));
  controller_->activateServer(field_);
}

TerminalHost::~TerminalHost() {
  controller_->deactivateServer(field_);
}

}  // namespace numberinput
