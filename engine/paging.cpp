// Candidate paging and display.
#include "engine/number_input_controller.h"
#include "platform/log.h"
#include "platform/text.h"

namespace numberinput {
namespace {

constexpr size_t kShortenAbove = 5;
constexpr size_t kShortenedLength = 3;

}  // namespace

void NumberInputController::startPages() {
  const bool vertical = settingsStore().getText(settings::kSwitchHorizontal) == settings::kVertical;
  pages_.start(vertical, maxCandidatesPerPage_);
}

std::vector<Page> NumberInputController::dividePage(std::vector<std::string> list) {
  startPages();
  pages_.setRest(std::move(list));
  return pages_.pages();
}

const Page* NumberInputController::currentPage() const {
  return pages_.page(pageNumber_);
}

bool NumberInputController::shortensEntries() const {
  return settingsWindowController_ &&
         settingsWindowController_->getText(settings::kSwitchHorizontal) == settings::kHorizontal;
}

Page NumberInputController::shownPage() const {
  const Page* page = currentPage();
  if (!page) return {};
  Page shown = *page;
  if (shortensEntries()) {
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
  const Page* page = currentPage();
  // A page nothing is shortened on goes to the panel as it is, without a copy.
  if (page && !shortensEntries()) {
    candidateWindow_->setCandidates(*page);
  } else {
    candidateWindow_->setCandidates(shownPage());
  }
  candidateWindow_->show(CandidatePanel::kBelowInsertionPoint);
}

}  // namespace numberinput
