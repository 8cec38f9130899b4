#include "frontends/fcitx5/context_output.h"

#include <fcitx/inputpanel.h>

#include "platform/text.h"

namespace numberinput::fcitx5 {

ContextOutput::ContextOutput(fcitx::InputContext& inputContext, PanelActionsLookup lookup,
                             std::function<PageInfo()> pageInfo)
    : inputContext_(inputContext), lookup_(lookup), pageInfo_(std::move(pageInfo)) {}

void ContextOutput::attach() {
  attached_ = true;
  preedit_.clear();
  listShown_ = false;
}

void ContextOutput::detach() {
  if (!attached_) return;
  if (!preedit_.empty()) showPreedit("");
  hideCandidates();
  attached_ = false;
}

Range ContextOutput::markedRange() {
  if (preedit_.empty()) return Range{};
  return Range{0, text::utf16Length(preedit_)};
}

void ContextOutput::setMarkedText(const std::string& text, Range, Range) {
  if (text == preedit_) return;
  showPreedit(text);
}

void ContextOutput::insertText(const std::string& text, Range) {
  if (!attached_) return;
  // The commit replaces the marked text: clear it first so that no client shows both.
  if (!preedit_.empty()) showPreedit("");
  if (!text.empty()) inputContext_.commitString(text);
}

void ContextOutput::showPreedit(const std::string& text) {
  preedit_ = text;
  if (!attached_) return;
  fcitx::Text preedit;
  if (!text.empty()) {
    // A code is never text: the framework must not commit it when focus leaves.
    preedit.append(text, {fcitx::TextFormatFlag::Underline, fcitx::TextFormatFlag::DontCommit});
    preedit.setCursor(static_cast<int>(text.size()));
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
  inputContext_.updateUserInterface(fcitx::UserInterfaceComponent::InputPanel);
}

void ContextOutput::showCandidates(const std::vector<std::string>& page, int panelType) {
  if (!attached_) return;
  PageInfo pageInfo = pageInfo_ ? pageInfo_() : PageInfo{};
  if (listShown_ && panelType == shownPanelType_ && pageInfo == shownPageInfo_ &&
      page == shownPage_) {
    return;
  }
  fcitx::CandidateLayoutHint layout = panelType == CandidatePanel::kVertical
                                          ? fcitx::CandidateLayoutHint::Vertical
                                          : fcitx::CandidateLayoutHint::Horizontal;
  inputContext_.inputPanel().setCandidateList(
      std::make_unique<PageCandidateList>(inputContext_, lookup_, page, layout, pageInfo));
  listShown_ = true;
  shownPage_ = page;
  shownPanelType_ = panelType;
  shownPageInfo_ = pageInfo;
  inputContext_.updateUserInterface(fcitx::UserInterfaceComponent::InputPanel);
}

void ContextOutput::hideCandidates() {
  if (!attached_ || !listShown_) return;
  listShown_ = false;
  inputContext_.inputPanel().setCandidateList(nullptr);
  inputContext_.updateUserInterface(fcitx::UserInterfaceComponent::InputPanel);
}

}  // namespace numberinput::fcitx5
