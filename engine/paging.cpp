// Candidate paging and display.
#include "app/platform/log.h"
#include "app/platform/text.h"
#include "engine/number_input_controller.h"

namespace numberinput {
namespace {

// Width of a candidate against the horizontal budget: long words count 5, the list's very
// first candidate half its length.
uint64_t candidateWidth(const std::string& candidate, size_t position) {
  uint64_t length = text::utf16Length(candidate);
  if (length > 5) return 5;
  return position == 0 ? (length + 1) / 2 : length;
}

constexpr size_t kShortenAbove = 5;
constexpr size_t kShortenedLength = 3;

}  // namespace

std::vector<Page> NumberInputController::dividePage(std::vector<std::string> list) {
  const bool vertical = settingsStore().getText(settings::kSwitchHorizontal) == settings::kVertical;
  std::vector<Page> pages;
  size_t i = 0;
  while (i < list.size()) {
    uint64_t width = 0;
    uint64_t n = 0;
    size_t j = i;
    Page page;
    page.reserve(maxCandidatesPerPage_);
    while (j < list.size()) {
      ++n;
      width += candidateWidth(list[j], j);  // before the move below
      if (n > maxCandidatesPerPage_) break;
      // Cumulative width 13 for the first seven, 11 for the eighth, 9 for the ninth.
      bool fits = width <= 9 + 2 * (9 - n) && width <= 13;
      if (!fits && !vertical) break;
      NI_LOG("%lu %lu", static_cast<unsigned long>(width), static_cast<unsigned long>(n));
      page.push_back(std::move(list[j]));
      ++j;
    }
    i = j;
    if (logEnabled()) {
      std::string shown;
      for (const std::string& candidate : page) shown += " " + candidate;
      NI_LOG("%s", shown.c_str());
    }
    pages.push_back(std::move(page));
  }
  maxPage_ = pages.size();
  return pages;
}

const Page* NumberInputController::currentPage() const {
  return pageNumber_ < candidates_.size() ? &candidates_[pageNumber_] : nullptr;
}

Page NumberInputController::shownPage() const {
  const Page* page = currentPage();
  if (!page) return {};
  Page shown = *page;
  if (settingsWindowController_ &&
      settingsWindowController_->getText(settings::kSwitchHorizontal) == settings::kHorizontal) {
    for (std::string& entry : shown) {
      if (!isNumeric(entry) && text::utf16Length(entry) > kShortenAbove) {
        entry = text::utf16Prefix(entry, kShortenedLength) + "...";
      }
    }
  }
  return shown;
}

void NumberInputController::updateCandidateWindow() {
  NI_LOG("updateCandidateWindow");
  if (!candidateWindow_) return;
  candidateWindow_->setCandidates(shownPage());
  candidateWindow_->show(CandidatePanel::kBelowInsertionPoint);
}

}  // namespace numberinput
