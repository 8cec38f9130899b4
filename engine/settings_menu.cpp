// The input menu and the settings window it opens, and settings written elsewhere.
#include "engine/number_input_controller.h"
#include "platform/log.h"

namespace numberinput {

Menu* NumberInputController::menu() {
  NI_LOG("menu");
  if (!settingMenu_) {
    settingMenu_ = std::make_unique<Menu>();
    MenuItem item(
        kMenuTitle, [this] { openSettings(); }, "");
    item.setEnabled(true);
    settingMenu_->addItem(std::move(item));
  }
  return settingMenu_.get();
}

void NumberInputController::openSettings() {
  NI_LOG("openSettings");
  settingsStore().showWindow();
}

void NumberInputController::applySettings(const SettingValues& values) {
  SettingsWindowController& store = settingsStore();
  const SettingValues before = store.values();
  store.adopt(values);
  const SettingValues& now = store.values();
  if (now == before) return;
  NI_LOG("settings applied");
  // The panel is made for its orientation.
  if (candidateWindow_ && now.vertical != before.vertical) {
    candidateWindow_ = server().createCandidatePanel(
        client(), now.vertical ? CandidatePanel::kVertical : CandidatePanel::kHorizontal);
  }
  // Nothing is kept for the context order while it is off.
  if (before.contextOrder && !now.contextOrder) clearContext();
}

}  // namespace numberinput
