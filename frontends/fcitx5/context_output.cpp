#include "frontends/fcitx5/context_output.h"

#include <fcitx/inputpanel.h>

namespace numberinput::fcitx5 {

void ContextOutput::sendPreedit(const std::string& text, size_t cursor) {
  fcitx::Text preedit;
  if (!text.empty()) {
    // A code is never text: the framework must not commit it when focus leaves.
    preedit.append(text, {fcitx::TextFormatFlag::Underline, fcitx::TextFormatFlag::DontCommit});
    preedit.setCursor(static_cast<int>(cursor));
  }
  fcitx::InputPanel& panel = inputContext_.inputPanel();
  if (inputContext_.capabilityFlags().test(fcitx::CapabilityFlag::Preedit)) {
    panel.setClientPreedit(preedit);
    panel.setPreedit(fcitx::Text());
  } else {
    panel.setPreedit(preedit);
    panel.setClientPreedit(fcitx::Text());
  }
  inputContext_.updatePreedit();
}

void ContextOutput::sendCandidates(const PanelFrame& frame) {
  inputContext_.inputPanel().setCandidateList(
      std::make_unique<PageCandidateList>(inputContext_, lookup_, frame));
}

void ContextOutput::sendHideCandidates() {
  inputContext_.inputPanel().setCandidateList(nullptr);
}

void ContextOutput::frameSent() {
  inputContext_.updateUserInterface(fcitx::UserInterfaceComponent::InputPanel);
}

}  // namespace numberinput::fcitx5
