// Candidate paging and display.
#include "engine/number_input_controller.h"
#include "platform/log.h"
#include "platform/text.h"

namespace numberinput {
namespace {

constexpr size_t kShortenAbove = 5;
constexpr size_t kShortenedLength = 3;
// Entries of a list read aloud: about what a listener takes in before the next stroke key.
constexpr size_t kCandidatesRead = 3;

}  // namespace

void NumberInputController::startPages() {
  const bool vertical = settingsStore().values().vertical;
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
  return settingsWindowController_ && settingsWindowController_->values().horizontal;
}

Page NumberInputController::shownPage() const {
  const Page* page = currentPage();
  if (!page) return {};
  Page shown = *page;
  // The entries of a lookup by reading are one character and its strokes: nothing to shorten.
  if (shortensEntries() && reading_.empty()) {
    // Stroke hints are beside the texts: they stay whole.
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
  const PageHints& hints = pages_.hints(pageNumber_);
  // A page nothing is shortened on goes to the panel as it is, without a copy.
  if (page && !shortensEntries()) {
    candidateWindow_->setCandidates(*page, hints);
  } else {
    candidateWindow_->setCandidates(shownPage(), hints);
  }
  // What the engine knows of the list without reading it to its end.
  candidateWindow_->setPagePosition(
      {pageNumber_, pageNumber_ > 0, pages_.hasPageAfter(pageNumber_), pages_.knownPageCount()});
  candidateWindow_->show(CandidatePanel::kBelowInsertionPoint);
  if (settingsStore().values().readCandidates) readList();
}

void NumberInputController::readList() {
  if (!sythesizer_) return;
  if (!speechPrefix_.empty()) {
    sythesizer_->speak(speechPrefix_, speechLanguage(), kSpeechRate);
    speechPrefix_.clear();
    speechQueued_ = true;
  }
  const Page* page = currentPage();
  if (!page) return;
  // The number and text of the first entries, without what is shown only (a reading; the
  // hints are beside the texts).
  std::string said;
  for (size_t i = 0; i < page->size() && i < kCandidatesRead; ++i) {
    std::string_view text = text::splitAnnotation((*page)[i]).first;
    if (text.empty()) continue;
    if (!said.empty()) said += "，";
    said += std::to_string(i + 1) + " ";
    said += text;
  }
  if (said.empty()) return;
  sythesizer_->speak(said, speechLanguage(), kSpeechRate);
  speechQueued_ = true;
}

}  // namespace numberinput
