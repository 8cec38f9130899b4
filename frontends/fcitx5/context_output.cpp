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
    // The client draws it: the input panel changes only if it held a preedit before.
    if (!panel.preedit().empty()) {
      panel.setPreedit(fcitx::Text());
      panelChanged_ = true;
    }
  } else {
    panel.setPreedit(preedit);
    panel.setClientPreedit(fcitx::Text());
    panelChanged_ = true;
  }
  inputContext_.updatePreedit();
}

void ContextOutput::sendCandidates(const PanelFrame& frame) {
  fcitx::InputPanel& panel = inputContext_.inputPanel();
  // The panel reads the list when it draws: a list of ours that it holds shows the new page.
  if (auto* shown = dynamic_cast<PageCandidateList*>(panel.candidateList().get())) {
    shown->show(frame);
  } else {
    panel.setCandidateList(std::make_unique<PageCandidateList>(inputContext_, lookup_, frame));
  }
  panelChanged_ = true;
}

void ContextOutput::sendHideCandidates() {
  inputContext_.inputPanel().setCandidateList(nullptr);
  panelChanged_ = true;
}

void ContextOutput::frameSent() {
  if (!panelChanged_) return;
  panelChanged_ = false;
  inputContext_.updateUserInterface(fcitx::UserInterfaceComponent::InputPanel);
}

}  // namespace numberinput::fcitx5
