/*
 * Shows the settings as a keyboard-driven form and reports each change to the window's owner. The
 * owner reaches the controls by tag; a key goes to handleKey, which moves the selection, edits a
 * line of text or changes a control and then calls performAction, and rows() renders the result
 * afresh from the controls. All of this shares one row number, selected_, whose meaning past the
 * settings depends on how many words the list holds. The window system keeps a bare pointer to the
 * form in front, which the form sets and clears itself.
 */
#include "frontends/terminal/terminal_form.h"

#include <algorithm>
#include <iterator>

#include "frontends/terminal/text_field.h"
#include "platform/log.h"
#include "platform/translation.h"
#include "settings/setting_table.h"
#include "settings/settings_window_controller.h"

namespace numberinput {
namespace {

// The settings take rows 0 to kSettingCount - 1. A setting's row is also its place in kTable and
// the tag of its control, so one number serves for all three.
constexpr int kSettingCount = static_cast<int>(settings::kCount);
// Then the action that empties what was learned, the line a word is typed into, the words.
constexpr int kClearRow = kSettingCount;
constexpr int kAddWordRow = kSettingCount + 1;
// The last row with a fixed number. What follows the words moves with the length of the list and
// is found through syncFolderRow().
constexpr int kFirstWordRow = kSettingCount + 2;

constexpr size_t kShownWords = 8;

constexpr const char* kAddWordCaption = N_("Add a word (type it, then Return)");
constexpr const char* kRemoveWordHint = N_("Del removes the chosen word");
constexpr const char* kSyncNowCaption = N_("Sync now");

// A row's caption in the reader's language.
std::string caption(int row) {
  if (row == kSettingCount) return tr(SettingsWindowController::kClearLearnedTitle);
  return tr(settings::kTable[row].caption);
}

// A key that stands for its own text: not a named key ("<Up>") nor a control key ("^A").
bool isText(const std::string& label) {
  // A lone "<" or "^" is text, hence the size checks. Longer labels such as pasted text pass as
  // well, unless they have the shape of a key name.
  if (label.empty()) return false;
  if (label.size() > 1 && label.front() == '<' && label.back() == '>') return false;
  return !(label.size() == 2 && label[0] == '^');
}

}  // namespace

TerminalComboBox::TerminalComboBox(int tag) : tag_(tag) {
  for (const SettingChoice& choice : settings::kTable[tag].choices)
    choices_.push_back(choice.value);
}

void TerminalComboBox::selectNext() {
  auto found = std::find(choices_.begin(), choices_.end(), value_);
  // Wraps from the last choice to the first. The setting must have at least one choice, or front()
  // has nothing to return.
  value_ = found == choices_.end() || found + 1 == choices_.end() ? choices_.front() : *(found + 1);
}

TerminalFormWindow::TerminalFormWindow(WindowController& owner, TerminalWindowSystem& system)
    : owner_(owner), system_(system) {}

TerminalFormWindow::~TerminalFormWindow() {
  // Without this the window system would go on handing out a pointer to a destroyed form.
  if (system_.front_ == this) system_.front_ = nullptr;
}

void TerminalFormWindow::makeKeyAndOrderFront() {
  visible_ = true;
  system_.front_ = this;
}

bool TerminalFormWindow::isKeyWindow() const {
  return visible_ && system_.front_ == this;
}

TextInput* TerminalFormWindow::textInputWithTag(int tag) {
  if (tag == syncFolder_.tag()) return &syncFolder_;
  return tag == wordEntry_.tag() ? &wordEntry_ : nullptr;
}

ListBox* TerminalFormWindow::listBoxWithTag(int tag) {
  return tag == words_.tag() ? &words_ : nullptr;
}

int TerminalFormWindow::rowCount() const {
  // Counts the rows that can be chosen, not the lines drawn: the title of the word list, a
  // question and a message have no number here.
  return syncFolderRow() + 2;
}

int TerminalFormWindow::syncFolderRow() const {
  return kFirstWordRow + static_cast<int>(words_.rows().size());
}

ComboBox* TerminalFormWindow::comboBoxWithTag(int tag) {
  if (tag == 0) return &script_;
  if (tag == 1) return &orientation_;
  if (tag == kReadingTag) return &readingLookup_;
  return nullptr;
}

Switch* TerminalFormWindow::switchWithTag(int tag) {
  // Switch tags start at 2, after the two texts, so tag 2 is switches_[0]. The tag of the lookup
  // by reading lies just past the last switch and gives null.
  return tag >= 2 && tag < 2 + static_cast<int>(std::size(switches_)) ? &switches_[tag - 2]
                                                                      : nullptr;
}

// Only stores the question. It returns at once, and onYes runs from a later handleKey, so whatever
// it captures must live until then.
void TerminalFormWindow::confirm(const std::string& question, std::function<void()> onYes) {
  question_ = question;
  onYes_ = std::move(onYes);
}

void TerminalFormWindow::close() {
  visible_ = false;
  if (system_.front_ == this) system_.front_ = nullptr;
}

void TerminalFormWindow::handleKey(const DecodedKey& key) {
  const std::string& label = key.label;
  // Cleared before the key acts, so that a message the action itself sets through tell() stays
  // until the next key.
  message_.clear();
  if (onYes_) {
    // The question is taken down before the answer runs, so onYes may ask another one through
    // confirm() without it being wiped afterwards. While a question is open, the key does nothing
    // but answer it.
    std::function<void()> onYes = std::move(onYes_);
    onYes_ = nullptr;
    question_.clear();
    if (label == "y" || label == "Y") onYes();
    return;
  }
  // The text lines come before the shortcuts; otherwise "q", "j", "k" and the digits could not be
  // typed into them. Keys they decline, such as Up, Down and Tab, fall through to the navigation
  // below.
  if (key.kind == DecodedKey::Kind::kKey && selected_ == kAddWordRow && editWord(label)) return;
  if (key.kind == DecodedKey::Kind::kKey && selected_ == syncFolderRow() &&
      editLine(label, syncFolder_, "setSyncFolder", syncFolder_))
    return;
  const int count = rowCount();
  if (key.kind == DecodedKey::Kind::kMenu || label == "<Esc>" || label == "q") {
    close();
  } else if (label == "<Up>" || label == "k") {
    // Adding count first keeps the left side of % from going negative: from row 0 the result is
    // count - 1, the last row.
    selected_ = (selected_ + count - 1) % count;
  } else if (label == "<Down>" || label == "j" || label == "<Tab>") {
    selected_ = (selected_ + 1) % count;
  } else if (selected_ >= kFirstWordRow && selected_ < syncFolderRow() &&
             (label == "<Del>" || label == "<BS>")) {
    // The list box has a selection only while the action runs, which is how the owner can tell
    // which word is meant.
    words_.select(selected_ - kFirstWordRow);
    owner_.performAction("removeWord", removeWord_);
    words_.select(-1);
    // The list may be shorter now. The same number then stands for the next word or for a row
    // after the words, and must not lie past the last row.
    selected_ = std::min(selected_, rowCount() - 1);
  } else if (label == "<Space>" || label == "<Return>" || label == "<Left>" || label == "<Right>") {
    changeSelected();
  } else if (label.size() == 1 && label[0] >= '1' && label[0] <= '9') {
    // "1" chooses row 0. On the two text lines a digit never gets here, as it is typed into the
    // line.
    selected_ = label[0] - '1';
  }
}

bool TerminalFormWindow::editWord(const std::string& label) {
  return editLine(label, wordEntry_, "addWord", addWord_);
}

// Returns true when the key was used up. Return leaves the text in place and only reports the
// action; Escape empties a line that holds text, but on an empty one it is declined, so that
// handleKey closes the form.
bool TerminalFormWindow::editLine(const std::string& label, TerminalTextInput& entry,
                                  const char* action, Control& sender) {
  std::string text = entry.stringValue();
  if (label == "<Return>") {
    owner_.performAction(action, sender);
  } else if (label == "<BS>") {
    eraseLastCharacter(text);
    entry.setStringValue(text);
  } else if (label == "<Esc>" && !text.empty()) {
    entry.setStringValue("");
  } else if (label == "<Space>" || isText(label)) {
    // What the terminal sends as text (typed, pasted or from the terminal's own input method).
    entry.setStringValue(text + (label == "<Space>" ? " " : label));
  } else {
    return false;
  }
  return true;
}

void TerminalFormWindow::changeSelected() {
  // The order of the tests matters: "sync now" also lies beyond kAddWordRow and has to be caught
  // before the branch that returns for such rows.
  if (selected_ == kClearRow) {
    owner_.performAction("clearLearned", clearLearned_);
  } else if (selected_ == syncFolderRow() + 1) {
    owner_.performAction("syncNow", syncNow_);
  } else if (selected_ >= kAddWordRow) {
    return;  // the word rows take their own keys
  } else if (selected_ < 2 || selected_ == kReadingTag) {
    TerminalComboBox& combo = selected_ == 0   ? script_
                              : selected_ == 1 ? orientation_
                                               : readingLookup_;
    combo.selectNext();
    // The control is changed first, because the owner is handed only the control and has to find
    // the new value in it.
    owner_.performAction("selectMethod", combo);
  } else {
    TerminalSwitch& toggle = switches_[selected_ - 2];
    toggle.setState(toggle.state() == Switch::kOn ? Switch::kOff : Switch::kOn);
    owner_.performAction("enableMethod", toggle);
  }
}

// The order is the settings, the clear action, the word list, the sync rows, then an open question
// and a message. While a question is open it alone is marked as selected.
std::vector<FormRow> TerminalFormWindow::rows() const {
  std::vector<FormRow> rows;
  for (int i = 0; i <= kClearRow; ++i) {
    std::string value = i == 0           ? script_.stringValue()
                        : i == 1         ? orientation_.stringValue()
                        : i == kClearRow ? "…"
                        : i == kReadingTag
                            ? readingLookup_.stringValue()
                            : (switches_[i - 2].state() == Switch::kOn ? "on" : "off");
    rows.push_back({caption(i), value, i == selected_ && !onYes_});
  }
  // The word list: its title (no row to choose), the line a word is typed into, the words.
  // A long list shows the words around the chosen one, and which of how many they are: the
  // screen shows a form whole or not at all.
  const size_t count = words_.rows().size();
  // Above the words the window starts at the first one. On the sync rows chosen is count or more,
  // and the limit below then shows the end of the list.
  const size_t chosen =
      selected_ >= kFirstWordRow ? static_cast<size_t>(selected_ - kFirstWordRow) : 0;
  // Keeps up to four words before the chosen one, without running past the end. With 20 words and
  // chosen 10, first is min(10 - 4, 20 - 8) = 6 and end is 14, shown as "7-14/20"; with chosen 2,
  // first is 0.
  const size_t first = count <= kShownWords ? 0
                                            : std::min(chosen - std::min(chosen, kShownWords / 2),
                                                       count - kShownWords);
  const size_t end = std::min(count, first + kShownWords);
  std::string title = count == 0 ? "" : tr(kRemoveWordHint);
  if (count > kShownWords)
    title +=
        "  " + std::to_string(first + 1) + "-" + std::to_string(end) + "/" + std::to_string(count);
  rows.push_back({tr(SettingsWindowController::kWordsTitle), title, false});
  rows.push_back(
      {tr(kAddWordCaption), wordEntry_.stringValue() + "_", selected_ == kAddWordRow && !onYes_});
  for (size_t i = first; i < end; ++i) {
    const ListRow& word = words_.rows()[i];
    rows.push_back({word.title, word.detail + (word.note.empty() ? "" : "  " + word.note),
                    static_cast<int>(i) + kFirstWordRow == selected_ && !onYes_});
  }
  const int syncRow = syncFolderRow();
  rows.push_back({tr(SettingsWindowController::kSyncFolderTitle), syncFolder_.stringValue() + "_",
                  selected_ == syncRow && !onYes_});
  rows.push_back({tr(kSyncNowCaption), "…", selected_ == syncRow + 1 && !onYes_});
  if (onYes_) rows.push_back({question_, "y/n", true});
  if (!message_.empty()) rows.push_back({message_, "", false});
  return rows;
}

std::string TerminalFormWindow::summary() const {
  std::string line;
  // Relies on rows() putting the settings first and in table order, so that the value at i belongs
  // to the key at i.
  std::vector<FormRow> all = rows();
  for (int i = 0; i < kSettingCount; ++i) {
    if (i) line += ' ';
    line += std::string(settings::kTable[i].key) + "=" + all[static_cast<size_t>(i)].value;
  }
  return line;
}

// The form keeps references to both the owner and this window system, so both must outlive it. Any
// other layout name gives null.
std::unique_ptr<Window> TerminalWindowSystem::loadWindow(const std::string& layoutName,
                                                         WindowController& owner) {
  if (layoutName != "SettingsWindowController") {
    NI_LOG("no terminal layout %s", layoutName.c_str());
    return nullptr;
  }
  return std::make_unique<TerminalFormWindow>(owner, *this);
}

bool TerminalWindowSystem::loadLayout(const std::string& layoutName) {
  NI_LOG("layout %s: the terminal shows its menu on F2", layoutName.c_str());
  // True although nothing was loaded, since TerminalHost takes false for a failure and logs it.
  return true;
}

TerminalFormWindow* TerminalWindowSystem::frontWindow() const {
  return front_;
}

}  // namespace numberinput
