/*
 * Stands between a desktop binding and one engine controller: calls go to the controller, and what
 * it writes into output_ is sent by a flush once it returns. Until activate() has made the
 * controller there is nothing to drive, so the methods test for null first. Keys, clicks and page
 * turns also need an active context whose field lets keys through.
 */
#include "frontends/desktop/context_core.h"

#include "engine/number_input_controller.h"
#include "platform/log.h"
#include "settings/setting_table.h"

namespace numberinput::desktop {
ContextCore::ContextCore(DesktopServer& server, ContextOutput& output)
    : server_(server), output_(output) {}

ContextCore::~ContextCore() = default;

// Null both before the controller exists and when it is of another kind, so callers must test the
// result.
NumberInputController* ContextCore::engineController() const {
  return dynamic_cast<NumberInputController*>(controller_.get());
}

bool ContextCore::composing() const {
  NumberInputController* controller = engineController();
  return controller && controller->isComposing();
}

bool ContextCore::takeSettingsChange() {
  // The count is taken before the file is read: a change counted during the read leaves the two
  // unequal, and followSettingsChange() looks again.
  settingsSeen_ = server_.defaultsGeneration();
  server_.userDefaults().synchronize();
  NumberInputController* controller = engineController();
  const SettingsWindowController* store =
      controller ? controller->settingsWindowController() : nullptr;
  if (!store) return false;
  // An absent text is no change: the store would write back the value it holds.
  const SettingValues read = settings::read(server_.userDefaults(), store->values());
  if (read == store->values()) return false;
  NI_LOG("settings changed elsewhere: the controller takes them");
  dropCode();
  controller->applySettings(read);
  return true;
}

void ContextCore::activate() {
  takeSettingsChange();
  if (!controller_) controller_ = server_.makeController(output_);
  // A privacy set before the first activation was only stored, as there was no controller to tell;
  // a new one learns of it here.
  applyPrivacy();
  active_ = true;
  // Attaching comes before activateServer(): attach() clears the marked text and pending commits,
  // and a detached output drops inserted text, so output made earlier would be lost.
  output_.attach();
  if (controller_) controller_->activateServer(output_);
  output_.flush();
}

void ContextCore::deactivate(bool clearShown, bool commitCode) {
  if (!active_) return;
  NumberInputController* controller = engineController();
  if (commitCode && controller && !controller->enteredText().empty() && !privacy_.keysUntouched) {
    // The digits typed so far are what the user typed: they go in as text, not lost.
    output_.insertText(controller->enteredText(), Range{});
  }
  // A framework that clears the client itself is not sent the clearing of the dropped code.
  if (!clearShown) output_.detach(false);
  dropCode();
  // Sends the commit and the clearing as one frame (nothing when detached already).
  output_.detach(clearShown);
  if (controller_) controller_->deactivateServer(output_);
  forgetSurroundingText();
  active_ = false;
}

bool ContextCore::followSettingsChange() {
  // During a composition settingsSeen_ stays behind the server's count, so the change is not
  // missed but taken at a later call, once the code is finished.
  if (!active_ || settingsSeen_ == server_.defaultsGeneration() || composing()) return false;
  if (!takeSettingsChange()) return false;
  if (controller_) controller_->activateServer(output_);
  output_.flush();
  return true;
}

void ContextCore::setPrivacy(Privacy privacy) {
  privacy_ = privacy;
  if (privacy_.keysUntouched) dropComposition();
  applyPrivacy();
}

void ContextCore::applyPrivacy() {
  if (NumberInputController* controller = engineController()) {
    controller->setPrivateField(privacy_.keysUntouched || privacy_.teachesNothing);
  }
}

void ContextCore::dropComposition() {
  dropCode();
  output_.flush();
}

void ContextCore::dropCode() {
  NumberInputController* controller = engineController();
  // Marked text can stand in the frame while the engine reports no composition, so either one
  // calls for the reset.
  if (controller && (controller->isComposing() || output_.preeditShown())) {
    controller->resetEnteredText();
  }
}

// Each of these sends what the engine did as one frame once it returned.
bool ContextCore::key(const KeyEvent& event, bool shortcut) {
  if (!active_ || !controller_ || privacy_.keysUntouched) return false;
  // Only the press of a shortcut is swallowed; its release goes to the application even during a
  // composition.
  if (shortcut) return event.type == KeyEvent::kKeyDown && composing();
  const bool consumed = controller_->handleEvent(event, output_);
  output_.flush();
  return consumed;
}

void ContextCore::candidateClicked(size_t index) {
  if (!active_ || !controller_ || privacy_.keysUntouched) return;
  controller_->candidateClicked(index);
  output_.flush();
}

void ContextCore::pageKey(const char* key) {
  if (!active_ || !controller_ || privacy_.keysUntouched) return;
  // Paging goes through the engine's ordinary key handling, as if "-" or "=" had been typed.
  controller_->handleEvent(KeyEvent{KeyEvent::kKeyDown, key, KeyEvent::kOther}, output_);
  output_.flush();
}

// This does not ask for an active context: when the output is detached, flush() sends nothing and
// discards the commit.
void ContextCore::toggleDirectMode() {
  NumberInputController* controller = engineController();
  if (!controller) return;
  controller->toggleDirectMode();
  output_.flush();
}

Menu* ContextCore::menu() const {
  return controller_ ? controller_->menu() : nullptr;
}

bool ContextCore::activateMenuItem(size_t index) {
  Menu* items = menu();
  if (!items || index >= items->items().size()) {
    NI_LOG("menu item %zu: no such item", index);
    return false;
  }
  items->items()[index].activate();
  output_.flush();
  // Asked only after the item has run, since it is the item's action that may request the settings
  // window.
  if (SettingsProgram* settings = server_.settingsProgram()) settings->startRequested();
  return true;
}

}  // namespace numberinput::desktop
