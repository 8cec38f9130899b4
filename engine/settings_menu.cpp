// The input menu and the settings window it opens.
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

}  // namespace numberinput
