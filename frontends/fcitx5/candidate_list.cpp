#include "frontends/fcitx5/candidate_list.h"

#include <algorithm>

#include "frontends/desktop/panel_annotation.h"
#include "platform/log.h"
#include "platform/text.h"

namespace numberinput::fcitx5 {
namespace {

// What a candidate carries from its first "{" on, and its stroke hint, are shown, never
// committed: a segment of their own after the text, marked not to be committed (Fcitx5 5.0 has
// no separate comment field), drawn in the theme's own colours (see panelAnnotation).
fcitx::Text candidateText(const std::string& candidate, std::string_view hint) {
  auto [text, annotation] = text::shownParts(candidate, hint);
  if (annotation.empty()) return fcitx::Text(candidate);
  fcitx::Text shown{std::string(text)};
  shown.append(desktop::panelAnnotation(annotation), fcitx::TextFormatFlag::DontCommit);
  return shown;
}

class PageWord : public fcitx::CandidateWord {
 public:
  PageWord(const PanelEntry& entry, size_t index, PanelActionsLookup lookup)
      : CandidateWord(candidateText(entry.text, entry.annotation)),
        index_(index),
        lookup_(lookup) {}

  // The click may replace the list this entry belongs to: nothing of this object is used
  // after the action.
  void select(fcitx::InputContext* inputContext) const override {
    if (!inputContext) return;
    PanelActions* actions = lookup_(*inputContext);
    if (actions) actions->candidateClicked(index_);
  }

 private:
  size_t index_;
  PanelActionsLookup lookup_;
};

}  // namespace

PageCandidateList::PageCandidateList(fcitx::InputContext& inputContext, PanelActionsLookup lookup,
                                     const PanelFrame& frame)
    : inputContext_(inputContext.watch()),
      lookup_(lookup),
      layout_(frame.layout == CandidatePanel::kVertical ? fcitx::CandidateLayoutHint::Vertical
                                                        : fcitx::CandidateLayoutHint::Horizontal),
      position_(frame.position) {
  setPageable(this);
  const std::vector<PanelEntry>& entries = frame.entries;
  words_.reserve(std::min(entries.size(), kPageSize));
  labels_.reserve(std::min(entries.size(), kPageSize));
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i >= kPageSize) {
      NI_LOG("candidate list: page of %zu cut to %zu", entries.size(), kPageSize);
      break;
    }
    words_.push_back(std::make_unique<PageWord>(entries[i], i, lookup));
    // Panels draw the label right before the entry: the dot and blank keep them apart.
    labels_.emplace_back(std::to_string(i + 1) + ". ");
  }
}

PageCandidateList::~PageCandidateList() = default;

const fcitx::Text& PageCandidateList::label(int index) const {
  return labels_.at(static_cast<size_t>(index));
}

const fcitx::CandidateWord& PageCandidateList::candidate(int index) const {
  return *words_.at(static_cast<size_t>(index));
}

PanelActions* PageCandidateList::actions() const {
  fcitx::InputContext* inputContext = inputContext_.get();
  return inputContext ? lookup_(*inputContext) : nullptr;
}

void PageCandidateList::prev() {
  if (PanelActions* target = actions()) target->previousPage();
}

void PageCandidateList::next() {
  if (PanelActions* target = actions()) target->nextPage();
}

}  // namespace numberinput::fcitx5
