/*
 * Remembers the preedit and candidate list last shown and compares each new request with them
 * before a send method is called. attach() empties that memory without sending anything. While
 * detached, a new preedit is still remembered, but commits and candidate pages are dropped.
 */
#include "frontends/desktop/context_output.h"

#include "platform/text.h"

namespace numberinput::desktop {

void ContextOutput::attach() {
  attached_ = true;
  preedit_.clear();
  listShown_ = false;
  shownPage_.clear();
  shownHints_.clear();
}

void ContextOutput::detach(bool clearShown) {
  if (!attached_) return;
  // The clearing must come before attached_ turns false, because showPreedit() and
  // hideCandidates() send only while attached.
  if (clearShown) {
    if (!preedit_.empty()) showPreedit("");
    hideCandidates();
  }
  attached_ = false;
}

Range ContextOutput::markedRange() {
  if (preedit_.empty()) return Range{};
  // Counted in UTF-16 units, not bytes: a preedit of three ASCII digits gives Range{0, 3}.
  return Range{0, text::utf16Length(preedit_)};
}

void ContextOutput::setMarkedText(const std::string& text, Range, Range) {
  if (text == preedit_) return;
  showPreedit(text);
}

void ContextOutput::insertText(const std::string& text, Range) {
  if (!attached_) return;
  if (!preedit_.empty()) showPreedit("");
  if (!text.empty()) sendCommit(text);
}

void ContextOutput::showPreedit(const std::string& text) {
  preedit_ = text;
  if (attached_) sendPreedit(text);
}

void ContextOutput::showCandidates(const std::vector<std::string>& page, const PageHints& hints,
                                   int panelType) {
  if (!attached_) return;
  // When no position is drawn, both sides of the comparison below hold the default 0 of 0.
  PageInfo pageInfo = pageInfo_ && showsPagePosition() ? pageInfo_() : PageInfo{};
  if (listShown_ && panelType == shownPanelType_ && pageInfo == shownPageInfo_ &&
      page == shownPage_ && hints == shownHints_) {
    return;
  }
  listShown_ = true;
  shownPage_ = page;
  shownHints_ = hints;
  shownPanelType_ = panelType;
  shownPageInfo_ = pageInfo;
  sendCandidates(page, hints, panelType, pageInfo);
}

void ContextOutput::hideCandidates() {
  if (!attached_ || !listShown_) return;
  listShown_ = false;
  sendHideCandidates();
}

}  // namespace numberinput::desktop
