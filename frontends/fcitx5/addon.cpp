// The Fcitx5 addon "numberinput": loaded by the fcitx5 daemon from the addon's .conf file.
// Opens the code tables and makes the engine; everything else happens in the engine.
//
// Environment of the daemon: NUMBERINPUT_RESOURCES (the folder of the code tables, else the
// installed one), NUMBERINPUT_LOG (diagnostics: a file or "syslog"; off when unset) and
// NUMBERINPUT_SETTINGS (the settings program, else the one built or installed beside the addon,
// else the one in PATH).
#include <fcitx-utils/misc.h>
#include <fcitx/addonfactory.h>
#include <fcitx/addonmanager.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "frontends/desktop/settings_program.h"
#include "frontends/fcitx5/configurable_engine.h"
#include "frontends/fcitx5/diagnostics.h"
#include "platform/bundle.h"
#include "platform/install_paths.h"
#include "platform/log.h"
#include "platform/translation.h"
#include "settings/file_user_defaults.h"
#include "store/database_manager.h"
#include "store/user_words/user_words.h"

namespace numberinput::fcitx5 {
namespace {

std::string environment(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : fallback;
}

// The settings program runs detached from the daemon: it is not the daemon's child to reap.
bool startDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  fcitx::startProcess(argv);
  return true;
}

class NumberInputAddonFactory : public fcitx::AddonFactory {
 public:
  fcitx::AddonInstance* create(fcitx::AddonManager* manager) override {
    std::string logTarget = environment("NUMBERINPUT_LOG", "");
    if (!startDiagnostics(logTarget)) {
      warn("cannot open the log file %s; diagnostics stay off", logTarget.c_str());
    }
    // The daemon chose the locale; the catalogues are the build tree's for the addon built
    // there, else those installed with it.
    bindTranslations(dataDirForModule(reinterpret_cast<const void*>(&environment),
                                      NUMBERINPUT_BUILD_ADDON_DIR, NUMBERINPUT_BUILD_LOCALE_DIR,
                                      NUMBERINPUT_LOCALE_FROM_ADDON, NUMBERINPUT_LOCALE_DIR_TEXT));
    std::string resources = environment("NUMBERINPUT_RESOURCES", NUMBERINPUT_DATA_DIR_TEXT);
    NI_LOG("addon start, resources %s", resources.c_str());
    DirectoryBundle bundle(resources, desktop::kBundleIdentifier);
    DatabaseManager& tables = DatabaseManager::getInstance();
    if (!tables.openDatabase(bundle)) {
      // Lookups of a broken edition fall back to the typed digits; the engine still runs.
      warn("%s", tables.tablesWarning().c_str());
    }
    auto server = std::make_unique<desktop::DesktopServer>(
        std::make_unique<FileUserDefaults>(FileUserDefaults::defaultPath()),
        std::make_unique<desktop::SettingsProgram>(
            desktop::settingsProgramFor(dataDirForModule(
                reinterpret_cast<const void*>(&environment), NUMBERINPUT_BUILD_ADDON_DIR,
                NUMBERINPUT_BUILD_SETTINGS_PROGRAM, NUMBERINPUT_SETTINGS_FROM_ADDON,
                NUMBERINPUT_SETTINGS_PROGRAM_TEXT)),
            resources, &startDetached));
    server->watchFiles(FileUserDefaults::defaultPath(), UserWords::defaultPath());
    UserDefaults& defaults = server->userDefaults();
    return new ConfigurableEngine(manager->instance(), std::move(server), defaults);
  }
};

}  // namespace
}  // namespace numberinput::fcitx5

FCITX_ADDON_FACTORY(numberinput::fcitx5::NumberInputAddonFactory);
