// The Fcitx5 addon "numberinput": loaded by the fcitx5 daemon from the addon's .conf file.
// Opens the code tables and makes the engine; everything else happens in the engine.
//
// Environment of the daemon: NUMBERINPUT_RESOURCES (the folder of the code tables, else the
// installed one), NUMBERINPUT_LOG (diagnostics: a file or "syslog"; off when unset) and
// NUMBERINPUT_SETTINGS (the settings program, else the installed one, else the one in PATH).
#include <fcitx/addonfactory.h>
#include <fcitx/addonmanager.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "frontends/fcitx5/diagnostics.h"
#include "frontends/fcitx5/fcitx5_engine.h"
#include "frontends/fcitx5/fcitx5_server.h"
#include "frontends/fcitx5/settings_program.h"
#include "platform/bundle.h"
#include "platform/log.h"
#include "settings/file_user_defaults.h"
#include "store/database_manager.h"

namespace numberinput::fcitx5 {
namespace {

constexpr const char* kSettingsProgramName = "numberinput-settings";

std::string environment(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : fallback;
}

class NumberInputAddonFactory : public fcitx::AddonFactory {
 public:
  fcitx::AddonInstance* create(fcitx::AddonManager* manager) override {
    std::string logTarget = environment("NUMBERINPUT_LOG", "");
    if (!startDiagnostics(logTarget)) {
      warn("cannot open the log file %s; diagnostics stay off", logTarget.c_str());
    }
    std::string resources = environment("NUMBERINPUT_RESOURCES", NUMBERINPUT_DATA_DIR_TEXT);
    NI_LOG("addon start, resources %s", resources.c_str());
    DirectoryBundle bundle(resources, kBundleIdentifier);
    DatabaseManager& tables = DatabaseManager::getInstance();
    if (!tables.openDatabase(bundle)) {
      // Lookups of a broken edition fall back to the typed digits; the engine still runs.
      warn("%s", tables.tablesWarning().c_str());
    }
    std::string installed = NUMBERINPUT_SETTINGS_PROGRAM_TEXT;
    std::string program = environment("NUMBERINPUT_SETTINGS",
                                      resolveProgram(installed) ? installed : kSettingsProgramName);
    auto server = std::make_unique<Fcitx5Server>(
        std::make_unique<FileUserDefaults>(FileUserDefaults::defaultPath()),
        std::make_unique<SettingsProgram>(program, resources, &startDetached));
    return new NumberInputEngine(manager->instance(), std::move(server));
  }
};

}  // namespace
}  // namespace numberinput::fcitx5

FCITX_ADDON_FACTORY(numberinput::fcitx5::NumberInputAddonFactory);
