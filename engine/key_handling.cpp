// Composition state and key handling.
#include <cstdlib>

#include "engine/number_input_controller.h"
#include "engine/services.h"
#include "engine/stroke_hints.h"
#include "engine/user_data_actions.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/utf8.h"
#include "store/context_followers.h"
#include "store/learning/learned_store.h"
#include "store/sync/sync_service.h"
#include "store/user_words/user_words.h"

namespace numberinput {
namespace {

constexpr size_t kMaxCodeLength = 6;

// Whether a code is strokes only (1-6), as the marked text draws them.
bool isStrokeCode(std::string_view code) {
  for (char digit : code) {
    if (digit < '1' || digit > '6') return false;
  }
  return true;
}

// Splits UTF-8 text into its characters.
template <typename F>
void forEachCharacter(const std::string& s, F&& f) {
  size_t i = 0;
  while (i < s.size()) {
    const size_t n = utf8::stepLength(s, i);
    if (!f(std::string_view(s).substr(i, n))) return;
    i += n;
  }
}

// The ASCII digits of a text made of decimal digits of any script.
std::string asciiDigits(const std::string& digits) {
  std::string out;
  forEachCharacter(digits, [&](std::string_view character) {
    int value = text::decimalDigitValue(character);
    if (value >= 0) out += static_cast<char>('0' + value);
    return true;
  });
  return out;
}

}  // namespace

NumberInputController::NumberInputController(Server& server, Client& client, Services& services)
    : InputController(server, client), services_(services) {
  NI_LOG("init");
}

NumberInputController::~NumberInputController() {
  services_.learned.makeDurable();
}

SettingsWindowController& NumberInputController::makeSettingsStore() {
  NI_LOG("create new window");
  // The host's word list and learned store (the terminal's form edits them in process).
  userData_ = std::make_unique<StoreUserData>(services_, DatabaseManager::getInstance());
  settingsWindowController_ = std::make_unique<SettingsWindowController>(
      server().userDefaults(), server().windowSystem(), userData_->actions());
  return *settingsWindowController_;
}

void NumberInputController::activateServer(Client&) {
  NI_LOG("activateServer");
  settingsStore();
  if (!candidateWindow_) {
    NI_LOG("create new candidateWindow");
    pageNumber_ = 0;
    maxCandidatesPerPage_ = CandidatePanel::kPageSize;
    pages_.setPlaceholder();
    int panelType =
        settingsStore().values().vertical ? CandidatePanel::kVertical : CandidatePanel::kHorizontal;
    candidateWindow_ = server().createCandidatePanel(client(), panelType);
    bool hadCode = !enteredText_.empty() || !reading_.empty();
    enteredText_.clear();
    reading_.clear();
    autoText_.clear();
    candidatesState_ = 0;
    selectState_ = 0;
    // A code typed while inactive must not stay behind as marked text nobody can delete.
    if (hadCode) updateMarkedText();
  }
  if (!sythesizer_) sythesizer_ = server().createSpeechSynthesizer();
  // What other hosts learned meanwhile is read now, before the first key needs it.
  if (learningOn()) services_.learned.refreshSoon();
  // The tables too, should a package upgrade have replaced them meanwhile; and the word list,
  // should another process have changed it.
  DatabaseManager& tables = DatabaseManager::getInstance();
  tables.reopenChangedTables();
  // And the context order's model, read into memory off this thread.
  if (settingsStore().values().contextOrder) {
    const TableEdition edition = tableEdition();
    services_.followers.model(edition, tables.tablePath(edition), tables.generation());
  }
  services_.words.refreshSoon(tables.tablePath(true), tables.tablePath(false));
  // The sync folder as the defaults name it now (nothing is read or watched without one); what
  // a sync writes into the list is read at once.
  services_.sync.configure(settings::syncFolder(server().userDefaults()));
}

void NumberInputController::deactivateServer(Client& sender) {
  endRun();
  clearContext();
  candidateWindow_.reset();
  sythesizer_.reset();
  services_.learned.makeDurable();
  InputController::deactivateServer(sender);
}

bool NumberInputController::handleEvent(const KeyEvent& event, Client&) {
  NI_LOG("handleEvent");
  const bool consumed = handleKey(event);
  // A key typed into the application ends a run of characters.
  // So does it change the text before the cursor.
  if (!consumed && event.type == KeyEvent::kKeyDown && event.keyCode != KeyEvent::kShift) {
    endRun();
    clearContext();
  }
  return consumed;
}

bool NumberInputController::handleKey(const KeyEvent& event) {
  // The choice the last key made is in the file before this key is handled.
  services_.learned.makeDurable();
  if (event.keyCode == KeyEvent::kShift) {
    if (event.type == KeyEvent::kKeyDown) {
      shiftAlone_ = true;
    } else if (event.type == KeyEvent::kKeyUp && shiftAlone_) {
      shiftAlone_ = false;
      toggleDirectMode();
      return false;
    }
    // As any other key: consumed while composing, the application's otherwise.
    return event.type == KeyEvent::kKeyDown && isComposing() && !isDirectMode();
  }
  if (event.type == KeyEvent::kKeyDown) shiftAlone_ = false;
  if (event.type != KeyEvent::kKeyDown) {
    NI_LOG("END NO");
    return false;
  }
  if (isDirectMode()) return false;
  // Read-aloud: what is still queued for an older list is not wanted any more.
  speechPrefix_.clear();
  if (speechQueued_ && sythesizer_) sythesizer_->stopSpeaking();
  speechQueued_ = false;
  if (handleReadingKey(event)) return true;
  const std::string& characters = event.characters;
  // After forward Delete a digit names the entry to forget; any other key calls it off and
  // does what it does.
  const bool forgetting = forgetState_;
  forgetState_ = false;
  // An empty text (dead key, bare modifier) is no digit: it must not start a composition.
  if (!characters.empty() && isNumeric(characters)) {
    std::string digits = asciiDigits(characters);
    if (forgetting) {
      uint64_t value = std::strtoull(digits.c_str(), nullptr, 10);
      forgetEntryAtIndex(value - 1);  // 0 wraps past any page and forgets nothing
      return true;
    }
    if (selectState_ != 0) {
      uint64_t value = std::strtoull(digits.c_str(), nullptr, 10);
      candidateSelectedAtIndex(value - 1);  // 0 wraps past any page and selects nothing
      NI_LOG("select done");
      return true;
    }
    if (enteredText_.size() >= kMaxCodeLength) return true;
    if (!autoText_.empty()) {
      // A digit while associations show starts a new code: the code's own characters must be
      // reachable without deleting it first.
      autoText_.clear();
      candidatesState_ = 0;
    }
    enteredText_ += digits.substr(0, kMaxCodeLength - enteredText_.size());
    if (settingsStore().values().readCandidates) {
      speechPrefix_ = strokes::name(enteredText_.back());
    }
    lookUpCode();
    return true;
  }
  const bool chinesePunctuation = settingsStore().values().chinesePunctuation;
  if (!isComposing()) {
    if (chinesePunctuation && typeChinesePunctuation(characters)) return true;
    NI_LOG("NO1");
    return false;
  }
  if (chinesePunctuation && enteredText_.empty()) {
    // Only associations show. They are an offer the user may ignore, so a sentence can end
    // at once: "." and the other punctuation keys close them and type their Chinese form.
    // "," keeps its role of picking an association by its number; typed again (or after a
    // pick made with "," and a digit), it types ，.
    bool comma = characters == ",";
    if ((!comma || selectState_ != 0) && typeChinesePunctuation(characters)) return true;
  }
  if (!autoText_.empty() &&
      (event.keyCode == KeyEvent::kDelete || event.keyCode == KeyEvent::kEscape)) {
    // Associations are an offer, not a composition: Backspace and Esc close the list without
    // committing anything, also after "," where a digit would pick an entry.
    resetEnteredText();
    return true;
  }
  switch (event.keyCode) {
    case KeyEvent::kForwardDelete:
      // Without learning there is nothing to forget: the key is as any other.
      if (!learningOn()) break;
      selectState_ = 0;
      forgetState_ = true;
      return true;
    case KeyEvent::kDelete:
      if (selectState_ != 0) return true;
      if (enteredText_.size() == 1 || !autoText_.empty()) {
        resetEnteredText();
      } else {
        enteredText_.pop_back();
        lookUpCode();
      }
      return true;
    case KeyEvent::kReturn:
      if (selectState_ != 0) return true;
      // Nothing to insert while only associations show.
      if (!enteredText_.empty()) client().insertText(enteredText_, Range{});
      endRun();
      clearContext();
      resetEnteredText();
      return true;
    case KeyEvent::kSpace:
      candidateSelectedAtIndex(0);
      return true;
    default:
      break;
  }
  if (characters == "=" || characters == "-") {
    if (characters == "-") {
      if (pageNumber_ > 0) --pageNumber_;
    } else if (pages_.page(pageNumber_ + 1)) {
      ++pageNumber_;
    } else if (uint64_t count = pages_.pageCount(); count > 0) {
      pageNumber_ = std::min(pageNumber_ + 1, count - 1);
    }
    if (settingsStore().values().readCandidates) {
      speechPrefix_ = "第" + std::to_string(pageNumber_ + 1) + "页";
    }
    updateCandidateWindow();
  } else if (characters == "/" || characters == ".") {
    candidatesState_ = characters == "." ? 1 : 0;
    updateCandidate();
    // With stroke hints the marked text tells whether the code has candidates.
    if (settingsStore().values().strokeHints) updateMarkedText();
  } else if (characters == ",") {
    selectState_ = 1;
  }
  return true;
}

bool NumberInputController::typeChinesePunctuation(const std::string& characters) {
  std::string form = punctuation_.convert(characters, tableEdition() != TableEdition::kSimplified);
  if (form.empty()) return false;
  if (isComposing() || selectState_ != 0) resetEnteredText();
  client().insertText(form, Range{});
  endRun();
  noteContext(form);
  return true;
}

void NumberInputController::setDirectMode(bool direct) {
  if (direct == isDirectMode()) return;
  NI_LOG("direct mode %d", direct ? 1 : 0);
  // The digits typed so far are what the user typed: they go in as text, not lost.
  if (!enteredText_.empty()) client().insertText(enteredText_, Range{});
  endRun();
  clearContext();
  if (isComposing() || selectState_ != 0) resetEnteredText();
  server().setDirectInput(direct);
}

void NumberInputController::resetEnteredText() {
  reading_.clear();
  listKey_.clear();
  candidatesState_ = 0;
  selectState_ = 0;
  forgetState_ = false;
  enteredText_.clear();
  autoText_.clear();
  if (candidateWindow_) candidateWindow_->hide();
  updateMarkedText();
}

void NumberInputController::lookUpCode() {
  // The lookup comes first: with stroke hints the marked text depends on whether the code has
  // candidates. Hosts draw both once the key returns.
  updateCandidate();
  updateMarkedText();
}

void NumberInputController::updateMarkedText() {
  Range marked = client().markedRange();
  // Stroke hints draw a code that has candidates as its strokes; Return still commits digits.
  if (!enteredText_.empty() && settingsStore().values().strokeHints && !pages_.restIsEmpty() &&
      isStrokeCode(enteredText_)) {
    // Every shape is one UTF-16 unit. The client copies the text: one buffer serves every call.
    static std::string shown;
    shown.clear();
    strokes::appendShapes(shown, enteredText_);
    client().setMarkedText(shown, Range{0, enteredText_.size()}, marked);
  } else {
    client().setMarkedText(enteredText_, Range{0, text::utf16Length(enteredText_)}, marked);
  }
  updateComposition();
}

bool NumberInputController::isNumeric(const std::string& characters) {
  bool numeric = true;
  forEachCharacter(characters, [&](std::string_view character) {
    numeric = text::decimalDigitValue(character) >= 0;
    return numeric;
  });
  return numeric;
}

}  // namespace numberinput
