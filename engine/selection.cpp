// Selection, commit and read-aloud.
#include "engine/number_input_controller.h"
#include "engine/services.h"
#include "platform/log.h"
#include "store/learning/learned_store.h"

namespace numberinput {

void NumberInputController::candidateSelectedAtIndex(uint64_t index) {
  NI_LOG("index%lu%lu", static_cast<unsigned long>(pageNumber_), static_cast<unsigned long>(index));
  NI_LOG("index%lu%lu", static_cast<unsigned long>(pages_.pageCount()),
         static_cast<unsigned long>(index));
  const Page* page = currentPage();
  if (!page || index >= page->size()) return;
  // The full text, never the shortened display form.
  std::string text((*page)[index]);
  NI_LOG("%s", text.c_str());
  candidateSelected2(text);
}

void NumberInputController::forgetEntryAtIndex(uint64_t index) {
  const Page* page = currentPage();
  if (!page || index >= page->size() || listKey_.empty() || !learningOn()) return;
  // The full text, as the choice was recorded.
  const std::string text((*page)[index]);
  bool forgotten = services_.learned.forget(listKey_, text);
  forgotten = forgetMadeByUse(text.substr(0, text.find('{'))) || forgotten;
  NI_LOG("forget entry %lu: %s", static_cast<unsigned long>(index + 1),
         forgotten ? "forgotten" : "nothing learned");
  // The list again, the entry in its place among the others.
  if (forgotten) updateCandidate();
}

void NumberInputController::candidateClicked(size_t index) {
  // A click reaches us only while a page is shown; a late one after the composition ended
  // must not commit the placeholder.
  const Page* page = currentPage();
  if (!isComposing() || !page || index >= page->size()) {
    NI_LOG("click on %lu ignored: no such entry shown", static_cast<unsigned long>(index));
    return;
  }
  candidateSelected2(std::string((*page)[index]));
}

void NumberInputController::candidateSelected2(const std::string& chosen) {
  NI_LOG("candidateSelected %s", chosen.c_str());
  // The typed digits are no entry of the table: nothing to learn from them.
  if (!listKey_.empty() && chosen != enteredText_ && learningOn()) {
    services_.learned.record(listKey_, chosen);
  }
  std::string text = chosen;
  // A commit ends a lookup by reading; associations then follow it as any commit.
  reading_.clear();
  // What follows "{" (a reading, a note) is shown in the panel but never committed. A text that
  // begins with "{" has nothing before it to commit: it is committed as it stands.
  size_t brace = text.find('{');
  if (brace != std::string::npos && brace > 0) {
    NI_LOG("candidateSelected %s", text.c_str());
    text.resize(brace);
    NI_LOG("candidateSelected %s", text.c_str());
  }
  // A character of a character list (no association, no numeral) may be part of a word made by
  // use.
  committingCharacter_ = autoText_.empty() && candidatesState_ == 0 && !enteredText_.empty() &&
                         chosen != enteredText_ && !listKey_.empty();
  insertText(text);
  committingCharacter_ = false;
  // An empty commit has no continuations; looking for them would show an empty entry.
  if (!text.empty() && autoText_.empty() && settingsStore().values().autoComplete) {
    NI_LOG("auto");
    enteredText_.clear();
    autoText_ = text;
    NI_LOG("auto:%s", autoText_.c_str());
    if (updateCandidate()) return;
  }
  resetEnteredText();
}

void NumberInputController::insertText(const std::string& text) {
  NI_LOG("insertText");
  client().insertText(text, Range{});
  noteCommit(text);
  noteContext(text);
  if (!settingsStore().values().autoRead) return;
  NI_LOG("read");
  if (sythesizer_) sythesizer_->speak(text, speechLanguage(), kSpeechRate);
}

}  // namespace numberinput
