#include "frontends/fcitx5/candidate_list.h"

#include <algorithm>
#include <array>
#include <stdexcept>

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

}  // namespace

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
  // The list gives its entries the texts of the next page it shows.
  using CandidateWord::setText;

 private:
  size_t index_;
  PanelActionsLookup lookup_;
};

PageCandidateList::PageCandidateList(fcitx::InputContext& inputContext, PanelActionsLookup lookup,
                                     const PanelFrame& frame)
    : inputContext_(inputContext.watch()), lookup_(lookup) {
  setPageable(this);
  words_.reserve(kPageSize);
  show(frame);
}

void PageCandidateList::show(const PanelFrame& frame) {
  layout_ = frame.layout == CandidatePanel::kVertical ? fcitx::CandidateLayoutHint::Vertical
                                                      : fcitx::CandidateLayoutHint::Horizontal;
  position_ = frame.position;
  const std::vector<PanelEntry>& entries = frame.entries;
  if (entries.size() > kPageSize) {
    NI_LOG("candidate list: page of %zu cut to %zu", entries.size(), kPageSize);
  }
  const size_t count = std::min(entries.size(), kPageSize);
  if (words_.size() > count) words_.resize(count);
  for (size_t i = 0; i < count; ++i) {
    if (i < words_.size()) {
      words_[i]->setText(candidateText(entries[i].text, entries[i].annotation));
    } else {
      words_.push_back(std::make_unique<PageWord>(entries[i], i, lookup_));
    }
  }
}

PageCandidateList::~PageCandidateList() = default;

const fcitx::Text& PageCandidateList::label(int index) const {
  // Panels draw the label right before the entry: the dot and blank keep them apart. The same
  // nine for every list, made once.
  static const std::array<fcitx::Text, kPageSize> labels = [] {
    std::array<fcitx::Text, kPageSize> made;
    for (size_t i = 0; i < kPageSize; ++i) made[i] = fcitx::Text(std::to_string(i + 1) + ". ");
    return made;
  }();
  const size_t at = static_cast<size_t>(index);
  if (at >= words_.size()) throw std::out_of_range("candidate label");
  return labels[at];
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
