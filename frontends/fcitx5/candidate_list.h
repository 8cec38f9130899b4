// The candidate list of one input context: exactly the page the engine shows, labelled 1 to 9,
// laid out vertically or horizontally, with page buttons as far as the engine knows the list
// (whether a page comes before and after; the page count only once it is known). A click on an
// entry and the panel's page buttons go back to the context they belong to, found anew through the
// input context each time, so a list kept by a panel after its context ended does nothing.
#pragma once

#include <fcitx-utils/trackableobject.h>
#include <fcitx/candidatelist.h>
#include <fcitx/inputcontext.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/panel_frame.h"

namespace numberinput::fcitx5 {

// What the entries and page buttons of a shown list reach.
class PanelActions {
 public:
  virtual ~PanelActions() = default;
  // index: position on the shown page.
  virtual void candidateClicked(size_t index) = 0;
  virtual void previousPage() = 0;
  virtual void nextPage() = 0;
};

// The actions of an input context, or null when it has none (any more).
using PanelActionsLookup = PanelActions* (*)(fcitx::InputContext& inputContext);

class PageWord;

class PageCandidateList : public fcitx::CandidateList, public fcitx::PageableCandidateList {
 public:
  static constexpr size_t kPageSize = CandidatePanel::kPageSize;

  // The frame's page: entries beyond the ninth are left out (logged); each entry's annotation
  // follows its text.
  PageCandidateList(fcitx::InputContext& inputContext, PanelActionsLookup lookup,
                    const PanelFrame& frame);
  ~PageCandidateList() override;
  // The list shows the frame's page now: the entries it has take their new texts, so that a
  // key costs no new list while one shows.
  void show(const PanelFrame& frame);

  const fcitx::Text& label(int index) const override;
  const fcitx::CandidateWord& candidate(int index) const override;
  int size() const override { return static_cast<int>(words_.size()); }
  // The first entry is the one Space commits.
  int cursorIndex() const override { return words_.empty() ? -1 : 0; }
  fcitx::CandidateLayoutHint layoutHint() const override { return layout_; }

  bool hasPrev() const override { return position_.hasPrevious; }
  bool hasNext() const override { return position_.hasNext; }
  void prev() override;
  void next() override;
  bool usedNextBefore() const override { return hasPrev(); }
  // -1: not known (Fcitx5's own value for it).
  int totalPages() const override {
    return position_.pages > 0 ? static_cast<int>(position_.pages) : -1;
  }
  int currentPage() const override { return static_cast<int>(position_.page); }

 private:
  PanelActions* actions() const;

  fcitx::TrackableObjectReference<fcitx::InputContext> inputContext_;
  PanelActionsLookup lookup_;
  std::vector<std::unique_ptr<PageWord>> words_;
  fcitx::CandidateLayoutHint layout_ = fcitx::CandidateLayoutHint::Vertical;
  PagePosition position_;
};

}  // namespace numberinput::fcitx5
