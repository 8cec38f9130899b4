/*
 * Compares the settings held by a controller's store with the given defaults and stops at the
 * first difference. It changes nothing and does not read the file again, so the caller must
 * synchronize the defaults first. Without a controller or a store there is no difference to
 * report.
 */
#include "frontends/desktop/settings_refresh.h"

#include <optional>
#include <string>
#include <variant>

#include "engine/number_input_controller.h"
#include "platform/user_defaults.h"
#include "settings/settings_window_controller.h"

namespace numberinput::desktop {

bool settingsDiffer(const NumberInputController* controller, const UserDefaults& defaults) {
  const SettingsWindowController* store =
      controller ? controller->settingsWindowController() : nullptr;
  if (!store) return false;
  for (size_t i = 0; i < SettingsWindowController::kCount; ++i) {
    const std::string& key = store->name()[i];
    const SettingsWindowController::State& held = store->states()[i];
    if (const auto* text = std::get_if<std::string>(&held)) {
      std::optional<std::string> current = defaults.stringForKey(key);
      if (current && *current != *text) return true;
    } else if (defaults.boolForKey(key) != std::get<bool>(held)) {
      return true;
    }
  }
  return false;
}

}  // namespace numberinput::desktop
