// Finding a character by its reading: ` then pinyin or jyutping letters, a tone digit if
// wanted; the list shows each character with its strokes, so the lookup also teaches its code.
#include "engine/number_input_controller.h"
#include "platform/log.h"
#include "platform/text.h"
#include "store/reading_key.h"

namespace numberinput {
namespace {

constexpr char kStart = '`';
constexpr size_t kMaxReading = 1 + readings::kMaxLength;  // with the backtick

bool isToneDigit(char c, const std::string& script) {
  return c >= '1' && c <= (script == settings::kJyutping ? '6' : '5');
}

}  // namespace

bool NumberInputController::handleReadingKey(const KeyEvent& event) {
  const std::string& characters = event.characters;
  if (reading_.empty()) {
    // Only with nothing composed: a backtick after a code or in associations is what it was.
    if (characters.size() != 1 || characters[0] != kStart || isComposing() || selectState_ != 0) {
      return false;
    }
    // Only a script it has readings for; any other value is off.
    const std::string script = settingsStore().values().readingLookup;
    if (script != settings::kPinyin && script != settings::kJyutping) return false;
    NI_LOG("reading lookup");
    reading_.assign(1, kStart);
    lookUpReading();
    return true;
  }
  const std::string script = settingsStore().values().readingLookup;
  if (selectState_ != 0) {
    // After ",": a digit picks an entry of the page; Backspace and Escape leave as below.
    if (characters.size() == 1 && characters[0] >= '1' && characters[0] <= '9') {
      candidateSelectedAtIndex(static_cast<uint64_t>(characters[0] - '1'));
      return true;
    }
    if (event.keyCode != KeyEvent::kDelete && event.keyCode != KeyEvent::kEscape) return true;
    selectState_ = 0;
  }
  switch (event.keyCode) {
    case KeyEvent::kEscape:
      leaveReading();
      return true;
    case KeyEvent::kDelete:
      reading_.pop_back();
      if (reading_.size() <= 1) {
        leaveReading();
      } else {
        lookUpReading();
      }
      return true;
    case KeyEvent::kSpace:
      candidateSelectedAtIndex(0);
      return true;
    case KeyEvent::kReturn:
      // What was typed, as typed: the letters go in without the backtick.
      client().insertText(reading_.substr(1), Range{});
      endRun();
      leaveReading();
      return true;
    default:
      break;
  }
  if (characters.size() != 1) return true;
  const char c = characters[0];
  const bool toned = reading_.size() > 1 && reading_.back() >= '0' && reading_.back() <= '9';
  if (c >= 'A' && c <= 'Z') {
    // Caps Lock or Shift: still a letter of the reading.
    if (!toned && reading_.size() < kMaxReading)
      reading_.push_back(static_cast<char>(c - 'A' + 'a'));
    lookUpReading();
  } else if (c >= 'a' && c <= 'z') {
    if (!toned && reading_.size() < kMaxReading) reading_.push_back(c);
    lookUpReading();
  } else if (isToneDigit(c, script)) {
    // A tone ends a syllable: once, and only after a letter.
    if (!toned && reading_.size() > 1 && reading_.size() < kMaxReading) {
      reading_.push_back(c);
      lookUpReading();
    }
  } else if (c == '=' || c == '-') {
    if (c == '-') {
      if (pageNumber_ > 0) --pageNumber_;
    } else if (pages_.page(pageNumber_ + 1)) {
      ++pageNumber_;
    }
    if (settingsStore().values().readCandidates) {
      speechPrefix_ = "第" + std::to_string(pageNumber_ + 1) + "页";
    }
    updateCandidateWindow();
  } else if (c == ',') {
    selectState_ = 1;
  }
  // Any other key is held while the lookup lasts, as keys are while a code is typed.
  return true;
}

void NumberInputController::lookUpReading() {
  const std::string script = settingsStore().values().readingLookup;
  listKey_.clear();
  // The characters and their stroke codes are read into the last list's buffers; the strokes
  // are drawn only for the page shown, as the stroke hints are.
  std::string codes = pages_.takeCodes();
  std::string packed = pages_.takePacked();
  const int64_t key = readings::key(script, std::string_view(reading_).substr(1));
  if (key >= 0 &&
      !DatabaseManager::getInstance().packedReadings(tableEdition(), key, packed, codes)) {
    NI_LOG("no readings in the table for %s", reading_.c_str());
  }
  startPages();
  pages_.setPacked(std::move(packed));
  if (!codes.empty()) pages_.setCodes(std::move(codes), {});
  pageNumber_ = 0;
  Range marked = client().markedRange();
  client().setMarkedText(reading_, Range{0, text::utf16Length(reading_)}, marked);
  updateComposition();
  if (pages_.restIsEmpty()) {
    // Nothing under these letters (yet): the marked text alone.
    if (candidateWindow_) candidateWindow_->hide();
    return;
  }
  updateCandidateWindow();
}

void NumberInputController::leaveReading() {
  resetEnteredText();
}

}  // namespace numberinput
