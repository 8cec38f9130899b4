/*
 * Keeps a controller's settings in states_, one text or boolean per position of kNames, and lets a
 * window edit them. The constructor fills states_ from the defaults, after writing the script and
 * orientation where they are absent. Later a control's action arrives through performAction(), and
 * the control's tag indexes both states_ and name_: the new value goes into states_,
 * refreshValues() copies it to values_, and the defaults are written last. The user's words take a
 * separate path: showWords() creates words_, and addWord() and removeWord() edit through it before
 * calling showWords() again.
 */
#include "settings/settings_window_controller.h"

#include "platform/log.h"
#include "platform/translation.h"
#include "store/forget_learning.h"
#include "store/user_words.h"

namespace numberinput {

SettingsWindowController::SettingsWindowController(UserDefaults& defaults,
                                                   WindowSystem* windowSystem)
    : WindowController("SettingsWindowController", windowSystem), defaults_(defaults) {
  NI_LOG("window init");
  for (size_t i = 0; i < kCount; ++i) name_[i] = settings::kNames[i];
  bool changed = false;
  // Each text is written only when absent, so a stored choice survives, and one synchronize covers
  // both writes.
  if (!defaults_.stringForKey(settings::kSwitchSimplified)) {
    defaults_.setObject(settings::kSimplified, settings::kSwitchSimplified);
    changed = true;
  }
  if (!defaults_.stringForKey(settings::kSwitchHorizontal)) {
    defaults_.setObject(settings::kVertical, settings::kSwitchHorizontal);
    changed = true;
  }
  if (changed) defaults_.synchronize();
  // The dereferences rely on the checks above: each key now holds a text, either found or just
  // set.
  states_[0] = *defaults_.stringForKey(settings::kSwitchSimplified);
  states_[1] = *defaults_.stringForKey(settings::kSwitchHorizontal);
  // Starts at position 2, past the two texts. readingLookup is left out because its state must be
  // a string, which is set below.
  for (size_t i = settings::kTextCount; i < kCount; ++i)
    if (name_[i] != settings::kReadingLookup) states_[i] = defaults_.boolForKey(name_[i]);
  // A text after the switches; anything but a script it knows is off.
  {
    const auto reading = defaults_.stringForKey(settings::kReadingLookup);
    const bool known =
        reading && (*reading == settings::kPinyin || *reading == settings::kJyutping);
    states_[static_cast<size_t>(indexOf(settings::kReadingLookup))] =
        known ? *reading : std::string(settings::kReadingOff);
  }
  refreshValues();
}

// Must run after a change to states_, since values_ is a copy. The orientation becomes two flags
// here: 横排 gives vertical false and horizontal true.
void SettingsWindowController::refreshValues() {
  values_.script = getText(settings::kSwitchSimplified);
  const std::string orientation = getText(settings::kSwitchHorizontal);
  values_.vertical = orientation == settings::kVertical;
  values_.horizontal = orientation == settings::kHorizontal;
  values_.autoComplete = getBool(settings::kAutoComplete);
  values_.autoChineseDigits = getBool(settings::kAutoChineseDigits);
  values_.autoRead = getBool(settings::kAutoRead);
  values_.chinesePunctuation = getBool(settings::kChinesePunctuation);
  values_.learning = getBool(settings::kLearning);
  values_.strokeHints = getBool(settings::kStrokeHints);
  values_.readCandidates = getBool(settings::kReadCandidates);
  values_.contextOrder = getBool(settings::kContextOrder);
  values_.readingLookup = getText(settings::kReadingLookup);
}

int SettingsWindowController::indexOf(std::string_view key) const {
  for (size_t i = 0; i < kCount; ++i) {
    if (name_[i] == key) return static_cast<int>(i);
  }
  return -1;
}

int SettingsWindowController::indexOf(const char* key) const {
  for (size_t i = 0; i < kCount; ++i) {
    // Compares addresses, not characters. A key with the same text at another address finds no
    // match here and goes on to the string_view overload; null must stop before that, as a
    // string_view cannot be built from a null pointer.
    if (settings::kNames[i] == key) return static_cast<int>(i);
  }
  return key ? indexOf(std::string_view(key)) : -1;
}

SettingsWindowController::State SettingsWindowController::getState(std::string_view key) const {
  int index = indexOf(key);
  return index < 0 ? State(false) : states_[static_cast<size_t>(index)];
}

// Read at every key: no copy of the state, no text made from the key.
std::string SettingsWindowController::textAt(int index) const {
  if (index < 0) return "0";
  const State& state = states_[static_cast<size_t>(index)];
  if (const auto* text = std::get_if<std::string>(&state)) return *text;
  // The state is not a string here, so it must be the boolean and std::get cannot throw.
  return std::get<bool>(state) ? "1" : "0";
}

bool SettingsWindowController::boolAt(int index) const {
  if (index < 0) return false;
  // get_if gives null when the state is a text, so a text setting reads as false whatever it says.
  const auto* value = std::get_if<bool>(&states_[static_cast<size_t>(index)]);
  return value && *value;
}

void SettingsWindowController::selectMethod(ComboBox& sender) {
  NI_LOG("select");
  int tag = sender.tag();
  // The tag is used as an index into states_ and name_, so anything outside 0 to kCount - 1 is
  // dropped before a value changes.
  if (tag < 0 || static_cast<size_t>(tag) >= kCount) return;
  std::string value = sender.stringValue();
  states_[static_cast<size_t>(tag)] = value;
  // values_ is rebuilt from states_, so this has to come after the assignment above; the other way
  // round it would keep the previous text.
  refreshValues();
  defaults_.setObject(value, name_[static_cast<size_t>(tag)]);
  defaults_.synchronize();
}

void SettingsWindowController::enableMethod(Switch& sender) {
  int tag = sender.tag();
  if (tag < 0 || static_cast<size_t>(tag) >= kCount) return;
  bool value = sender.state() == Switch::kOn;
  states_[static_cast<size_t>(tag)] = value;
  refreshValues();
  defaults_.setBool(value, name_[static_cast<size_t>(tag)]);
  defaults_.synchronize();
  // The word list's codes follow the stroke hints: shapes when they are on, digits when off.
  if (name_[static_cast<size_t>(tag)] == settings::kStrokeHints) showWords(true);
}

void SettingsWindowController::performAction(const std::string& action, Control& sender) {
  if (action == "selectMethod") {
    // A sender of the wrong control type does not return here: it falls through to the base class
    // at the end, as an unknown action does.
    if (auto* combo = dynamic_cast<ComboBox*>(&sender)) return selectMethod(*combo);
  } else if (action == "enableMethod") {
    if (auto* toggle = dynamic_cast<Switch*>(&sender)) return enableMethod(*toggle);
  } else if (action == "clearLearned") {
    return clearLearned();
  } else if (action == "addWord") {
    return addWord();
  } else if (action == "removeWord") {
    return removeWord();
  } else if (action == "setSyncFolder") {
    return setSyncFolder();
  } else if (action == "chooseSyncFolder") {
    return chooseSyncFolder();
  } else if (action == "syncNow") {
    return syncNow();
  }
  WindowController::performAction(action, sender);
}

void SettingsWindowController::clearLearned() {
  Window* shown = window();
  if (!shown) return;
  shown->confirm(tr(kClearLearnedQuestion), [this] {
    // Both stores stay null until useServices() is called; the test keeps them from being
    // dereferenced, and the failure message is then shown. The window is asked for anew because
    // this runs as a callback.
    if (learned_ && userWords_ && forgetLearning(*learned_, *userWords_)) return;
    if (Window* asked = window()) asked->tell(tr(kClearLearnedFailed));
  });
}

void SettingsWindowController::addWord() {
  Window* shown = isWindowLoaded() ? window() : nullptr;
  TextInput* entry = shown ? shown->textInputWithTag(kWordEntryTag) : nullptr;
  // words_ is null until showWords() has found the list in a loaded window, so there is nothing to
  // add to before that.
  if (!entry || !words_) return;
  std::string text = entry->stringValue();
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return;
  // Trims spaces and tabs at both ends but keeps those inside, which separate a word from its
  // code. For "  ab ", first is 2 and the last kept position is 3, so the length is 3 + 1 - 2 = 2.
  text = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
  WordEdit edit = words_->add(text);
  // The entry is emptied only on success, so a refused word stays there to be corrected.
  if (edit.status == WordEdit::Status::kDone) entry->setStringValue("");
  syncSoonAfterEdit(edit);
  // A file that could not be written is told once, not also as one that cannot be read.
  showWords(false, edit.status != WordEdit::Status::kFileError);
  tellEdit(edit, kWordNotAdded);
}

void SettingsWindowController::removeWord() {
  Window* shown = isWindowLoaded() ? window() : nullptr;
  ListBox* list = shown ? shown->listBoxWithTag(kWordListTag) : nullptr;
  if (!list || !words_) return;
  const int row = list->selectedRow();
  if (row < 0) return;  // nothing chosen: the button has nothing to do
  // The row is a position in the list as last shown, so the removal has to come before showWords()
  // reads the file again and may renumber the rows.
  WordEdit edit = words_->remove(row);
  syncSoonAfterEdit(edit);
  showWords(false, edit.status != WordEdit::Status::kFileError);
  tellEdit(edit, kWordNotRemoved);
}

void SettingsWindowController::tellEdit(const WordEdit& edit, const char* notDone) {
  if (edit.status == WordEdit::Status::kDone) return;
  // A file error replaces the caller's lead, because the cause is then the file and not the word;
  // the reason in edit.message follows either lead.
  const char* lead = edit.status == WordEdit::Status::kFileError ? kWordsNotWritten : notDone;
  // A diagnostic, not a warning: the message holds the typed word.
  NI_LOG("%s %s", lead, edit.message.c_str());
  if (Window* shown = window()) shown->tell(std::string(tr(lead)) + " " + edit.message);
}

void SettingsWindowController::showWords(bool redraw, bool tellProblem) {
  Window* shown = isWindowLoaded() ? window() : nullptr;
  ListBox* list = shown ? shown->listBoxWithTag(kWordListTag) : nullptr;
  if (!list) return;  // a layout without the word list
  // Made once and then kept, so the path is settled on the first pass: a word list handed to
  // useServices() after that does not change it here.
  if (!words_)
    words_ = std::make_unique<UserWordsSection>(userWords_ ? userWords_->path()
                                                           : UserWords::defaultPath());
  std::string problem;
  // reload() stands first so that it runs even when redraw is true; with the operands swapped, a
  // redraw would skip reading the file and show old rows.
  if (!words_->reload(&problem) && !redraw) return;
  list->setRows(words_->rows(getBool(settings::kStrokeHints), tr(kMadeByUse)));
  if (!problem.empty() && tellProblem)
    shown->tell(std::string(tr(kWordsUnreadable)) + " " + problem);
}

void SettingsWindowController::windowDidBecomeKey() {
  showWords(false);
}

void SettingsWindowController::windowDidLoad() {
  NI_LOG("windowDidLoad");
  WindowController::windowDidLoad();
  Window* shown = window();
  if (!shown) return;
  shown->setLevel(Window::kFloatingLevel);
  shown->center();
  shown->makeKeyAndOrderFront();
  NI_LOG("Is key window: %d", shown->isKeyWindow() ? 1 : 0);
  if (WindowSystem* system = windowSystem()) system->activateIgnoringOtherApps();
  // Filled from the defaults, not from states: the defaults may be newer.
  for (int tag = 0; tag < 2; ++tag) {
    // A layout may lack a control; the null check then skips it and the setting keeps its value.
    if (ComboBox* combo = shown->comboBoxWithTag(tag)) {
      combo->setStringValue(defaults_.stringForKey(name_[static_cast<size_t>(tag)]).value_or(""));
    }
  }
  for (int tag = 2; tag < static_cast<int>(kCount); ++tag) {
    if (Switch* toggle = shown->switchWithTag(tag)) {
      toggle->setState(defaults_.boolForKey(name_[static_cast<size_t>(tag)]) ? Switch::kOn
                                                                             : Switch::kOff);
    }
  }
  // Taken from the state, unlike the controls above: the constructor has already turned an unknown
  // stored text into "off", so the box shows the value in use.
  if (ComboBox* combo = shown->comboBoxWithTag(indexOf(settings::kReadingLookup))) {
    combo->setStringValue(getText(settings::kReadingLookup));
  }
  // Redraw is forced because this window's list has not been filled yet, even if the file is
  // unchanged since words_ last read it.
  showWords(true);
  showSyncFolder();
}

}  // namespace numberinput
