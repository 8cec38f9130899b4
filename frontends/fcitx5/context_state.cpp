#include "frontends/fcitx5/context_state.h"

#include "engine/number_input_controller.h"
#include "platform/log.h"
#include "settings/settings_window_controller.h"

namespace numberinput::fcitx5 {

ContextState::ContextState(Server& server, fcitx::InputContext& inputContext)
    : server_(server), inputContext_(inputContext), output_(inputContext, &panelActionsOf, [this] {
        NumberInputController* controller = engineController();
        if (!controller) return PageInfo{};
        return PageInfo{static_cast<size_t>(controller->pageNumber()),
                        static_cast<size_t>(controller->maxPage())};
      }) {}

// The context is going away: nothing of it may be touched any more, only our own objects go.
ContextState::~ContextState() = default;

NumberInputController* ContextState::engineController() const {
  return dynamic_cast<NumberInputController*>(controller_.get());
}

bool ContextState::isPrivate() const {
  return inputContext_.capabilityFlags().testAny(fcitx::CapabilityFlag::PasswordOrSensitive);
}

bool ContextState::isPassword() const {
  return inputContext_.capabilityFlags().test(fcitx::CapabilityFlag::Password);
}

void ContextState::updatePrivateField() {
  if (NumberInputController* controller = engineController()) {
    controller->setPrivateField(isPrivate());
  }
}

bool ContextState::composing() const {
  NumberInputController* controller = engineController();
  return controller && controller->isComposing();
}

bool ContextState::settingsChangedSinceCreation() const {
  NumberInputController* controller = engineController();
  const SettingsWindowController* store =
      controller ? controller->settingsWindowController() : nullptr;
  if (!store) return false;
  UserDefaults& defaults = server_.userDefaults();
  for (size_t i = 0; i < SettingsWindowController::kCount; ++i) {
    const std::string& key = store->name()[i];
    const SettingsWindowController::State& held = store->states()[i];
    if (const auto* text = std::get_if<std::string>(&held)) {
      // An absent text would be written back as the value held now.
      std::optional<std::string> current = defaults.stringForKey(key);
      if (current && *current != *text) return true;
    } else if (defaults.boolForKey(key) != std::get<bool>(held)) {
      return true;
    }
  }
  return false;
}

void ContextState::activate() {
  NI_LOG("activate context");
  // The settings program writes the defaults file from its own process: read it again.
  server_.userDefaults().synchronize();
  if (controller_ && settingsChangedSinceCreation()) {
    NI_LOG("settings changed elsewhere: a new controller reads them");
    dropComposition();
    controller_.reset();
  }
  if (!controller_) controller_ = server_.makeController(output_);
  updatePrivateField();
  active_ = true;
  output_.attach();
  if (controller_) controller_->activateServer(output_);
}

void ContextState::deactivate(bool commitCode) {
  NI_LOG("deactivate context");
  if (!active_) return;
  if (commitCode) this->commitCode();
  dropComposition();
  output_.detach();
  if (controller_) controller_->deactivateServer(output_);
  active_ = false;
}

void ContextState::reset() {
  dropComposition();
}

void ContextState::dropComposition() {
  NumberInputController* controller = engineController();
  if (controller && (controller->isComposing() || output_.preeditShown())) {
    controller->resetEnteredText();
  }
}

void ContextState::commitCode() {
  NumberInputController* controller = engineController();
  if (!controller || controller->enteredText().empty() || isPassword()) return;
  // The digits typed so far are what the user typed: they go in as text, not lost.
  output_.insertText(controller->enteredText(), Range{});
}

bool ContextState::keyEvent(const MappedKey& key) {
  // Password fields get their keys untouched: no composition, no log line.
  if (!active_ || !controller_ || isPassword()) return false;
  if (key.event.keyCode == KeyEvent::kShift && key.release) {
    // Fcitx5's direct mode is its own lone-Shift switch to the keyboard layout (the release
    // of a Shift it claims never comes here). The engine's own mode is never toggled from
    // here, so that there is one direct mode, shown where Fcitx5 shows the input method.
    return false;
  }
  if (key.shortcut) {
    // Shortcuts (Ctrl-C, Alt-F, Ctrl-1 in a browser) belong to the application while nothing
    // is being composed; during a composition they are swallowed, so that no shortcut acts
    // on a document with a code standing in it.
    return !key.release && composing();
  }
  return controller_->handleEvent(key.event, output_);
}

void ContextState::capabilitiesChanged() {
  if (isPassword()) dropComposition();
  updatePrivateField();
}

Menu* ContextState::menu() {
  return controller_ ? controller_->menu() : nullptr;
}

void ContextState::activateMenuItem(size_t index) {
  Menu* items = menu();
  if (!items || index >= items->items().size()) {
    NI_LOG("menu item %zu: no such item", index);
    return;
  }
  items->items()[index].activate();
}

void ContextState::candidateClicked(size_t index) {
  if (!active_ || !controller_ || isPassword()) return;
  controller_->candidateClicked(index);
}

void ContextState::pageKey(const char* key) {
  if (!active_ || !controller_ || isPassword()) return;
  controller_->handleEvent(KeyEvent{KeyEvent::kKeyDown, key, KeyEvent::kOther}, output_);
}

void ContextState::previousPage() {
  pageKey("-");
}

void ContextState::nextPage() {
  pageKey("=");
}

PanelActions* panelActionsOf(fcitx::InputContext& inputContext) {
  return inputContext.propertyAs<ContextState>(ContextState::kPropertyName);
}

}  // namespace numberinput::fcitx5
