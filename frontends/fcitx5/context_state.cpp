#include "frontends/fcitx5/context_state.h"

#include "platform/log.h"

namespace numberinput::fcitx5 {

ContextState::ContextState(desktop::DesktopServer& server, fcitx::InputContext& inputContext)
    : inputContext_(inputContext), output_(inputContext, &panelActionsOf), core_(server, output_) {}

// The context is going away: nothing of it may be touched any more, only our own objects go.
ContextState::~ContextState() = default;

desktop::Privacy ContextState::privacy() const {
  const fcitx::CapabilityFlags flags = inputContext_.capabilityFlags();
  return {flags.test(fcitx::CapabilityFlag::Password),
          flags.testAny(fcitx::CapabilityFlag::PasswordOrSensitive)};
}

bool ContextState::isPrivate() const {
  return privacy().teachesNothing;
}

void ContextState::activate() {
  NI_LOG("activate context");
  core_.setPrivacy(privacy());
  core_.activate();
  readSurroundingText();
}

void ContextState::deactivate(bool commitCode) {
  NI_LOG("deactivate context");
  core_.deactivate(true, commitCode);
}

bool ContextState::keyEvent(const MappedKey& key) {
  if (key.event.keyCode == KeyEvent::kShift && key.release) {
    // Fcitx5's direct mode is its own lone-Shift switch to the keyboard layout (the release
    // of a Shift it claims never comes here). The engine's own mode is never toggled from
    // here, so that there is one direct mode, shown where Fcitx5 shows the input method.
    return false;
  }
  core_.followSettingsChange();
  readSurroundingText();
  return core_.key(key.event, key.shortcut);
}

void ContextState::readSurroundingText() {
  if (!inputContext_.capabilityFlags().test(fcitx::CapabilityFlag::SurroundingText)) return;
  const fcitx::SurroundingText& around = inputContext_.surroundingText();
  if (around.isValid()) core_.surroundingText(around.text(), around.cursor());
}

void ContextState::capabilitiesChanged() {
  core_.setPrivacy(privacy());
}

PanelActions* panelActionsOf(fcitx::InputContext& inputContext) {
  return inputContext.propertyAs<ContextState>(ContextState::kPropertyName);
}

}  // namespace numberinput::fcitx5
