// The settings of one input controller, and the window that edits them.
//
// The values are read from the user defaults once, when the store is created, and change
// afterwards only through this store's own window: another client's change reaches the
// defaults at once but this store not at all.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/translation.h"
#include "platform/user_defaults.h"
#include "platform/window.h"
#include "settings/user_words_section.h"

namespace numberinput {

class LearnedStore;
class UserWords;
namespace sync {
class SyncSlot;
}

namespace settings {
inline constexpr const char* kSwitchSimplified = "switchSimplified";
inline constexpr const char* kSwitchHorizontal = "switchHorizontal";
inline constexpr const char* kAutoComplete = "autoComplete";
inline constexpr const char* kAutoChineseDigits = "autoChineseDigits";
inline constexpr const char* kAutoRead = "autoRead";
inline constexpr const char* kChinesePunctuation = "chinesePunctuation";
inline constexpr const char* kLearning = "learning";
inline constexpr const char* kStrokeHints = "strokeHints";
inline constexpr const char* kReadCandidates = "readCandidates";
// Off by default: it changes what Space commits.
inline constexpr const char* kContextOrder = "contextOrder";
// Finding a character by its sound after a backtick: off, or the script of the readings.
inline constexpr const char* kReadingLookup = "readingLookup";

// Every setting, by its position (the tag of its control): the two texts first, then the
// switches. A new setting is one more row here; the window, the terminal form and --set
// follow this table.
// One setting a line past the first nine, so that settings added side by side merge; the one
// text setting among them (readingLookup) stays last.
// clang-format off
inline constexpr const char* kNames[] = {kSwitchSimplified,  kSwitchHorizontal, kAutoComplete,
                                         kAutoChineseDigits, kAutoRead,         kChinesePunctuation,
                                         kLearning,          kStrokeHints,      kReadCandidates,
                                         kContextOrder,
                                         kReadingLookup};
// clang-format on
inline constexpr size_t kTextCount = 2;

inline constexpr const char* kSimplified = "简体";
inline constexpr const char* kTraditional = "繁體";
// The Hong Kong edition; 繁體 stays Taiwan's, as in older defaults files.
inline constexpr const char* kHongKong = "香港繁體";
inline constexpr const char* kVertical = "竖排";
inline constexpr const char* kHorizontal = "横排";
// The values of readingLookup (a text setting after the switches).
inline constexpr const char* kReadingOff = "off";
inline constexpr const char* kPinyin = "pinyin";
inline constexpr const char* kJyutping = "jyutping";
}  // namespace settings

// The settings as plain values, for what reads them at every key: no name looked up, no text
// copied. The store refreshes them whenever one of its settings changes.
struct SettingValues {
  std::string script;  // switchSimplified's text
  // switchHorizontal is 竖排 / is 横排 (any other text is neither).
  bool vertical = false;
  bool horizontal = false;
  bool autoComplete = false;
  bool autoChineseDigits = false;
  bool autoRead = false;
  bool chinesePunctuation = false;
  bool learning = false;
  bool strokeHints = false;
  bool readCandidates = false;
  bool contextOrder = false;
  std::string readingLookup;
};

class SettingsWindowController : public WindowController {
 public:
  // A text for the two script and orientation settings, a boolean for the others.
  using State = std::variant<std::string, bool>;
  static constexpr size_t kCount = std::size(settings::kNames);

  // windowSystem may be null: the store then works without a window.
  SettingsWindowController(UserDefaults& defaults, WindowSystem* windowSystem);

  // The host's learned store, word list and sync, for the window's actions that clear
  // learning, edit the list and sync; without them those actions do nothing.
  void useServices(LearnedStore& learned, UserWords& words, sync::SyncSlot& sync) {
    learned_ = &learned;
    userWords_ = &words;
    sync_ = &sync;
  }

  const std::array<std::string, kCount>& name() const { return name_; }
  const std::array<State, kCount>& states() const { return states_; }

  // The current value of one of the settings; any other key reads as false.
  State getState(std::string_view key) const;
  std::string getText(std::string_view key) const { return textAt(indexOf(key)); }
  std::string getText(const char* key) const { return textAt(indexOf(key)); }
  bool getBool(std::string_view key) const { return boolAt(indexOf(key)); }
  bool getBool(const char* key) const { return boolAt(indexOf(key)); }
  // The same settings as values.
  const SettingValues& values() const { return values_; }

  // Shown through tr(), in the reader's language.
  static constexpr const char* kClearLearnedTitle = N_("Clear learned choices");
  static constexpr const char* kClearLearnedQuestion =
      N_("Clear learned choices? Every order learned will be forgotten.");
  static constexpr const char* kClearLearnedFailed =
      N_("The learned choices could not be cleared: the file is in use or cannot be written, "
         "and everything learned is still there. Try again later.");

  // The user's word list, under the settings: its caption, the note of a word made by use,
  // and what the window says when an edit did not happen (followed by the reason).
  static constexpr const char* kWordsTitle = N_("User words");
  static constexpr const char* kMadeByUse = N_("made by use");
  static constexpr const char* kWordNotAdded = N_("The word was not added:");
  static constexpr const char* kWordNotRemoved = N_("The word was not removed:");
  static constexpr const char* kWordsNotWritten =
      N_("The word list could not be written and is as it was:");
  static constexpr const char* kWordsUnreadable = N_("The word list could not be read:");
  // The tags of the section's controls (actions take tags from 100 on).
  static constexpr int kAddWordTag = 101;
  static constexpr int kRemoveWordTag = 102;
  static constexpr int kWordEntryTag = 103;
  static constexpr int kWordListTag = 104;

  // The sync folder (a free text beside the settings' table): the entry its path is typed in
  // (Return keeps it), the button that opens a folder chooser, the button that syncs now, and
  // what the window says of a path that cannot be one.
  static constexpr int kSyncFolderTag = 105;
  static constexpr int kChooseSyncFolderTag = 106;
  static constexpr int kSyncNowTag = 107;
  static constexpr const char* kSyncFolderTitle = N_("Sync folder");
  static constexpr const char* kSyncFolderNotAbsolute =
      N_("The sync folder must be a full path starting with /, or empty to turn sync off:");

  // The window's actions: the sender's tag is the position of its setting.
  void selectMethod(ComboBox& sender);
  void enableMethod(Switch& sender);
  // "Clear learned choices": asks first, then empties what was learned (for every host of the
  // user); says so over the window when that failed.
  void clearLearned();
  // Adds the word typed in the section's entry ("赵贵翁", or with a code: "赵贵翁 122534") and
  // empties the entry; removes the word chosen in the list. A word that cannot be added or
  // removed, or a file that cannot be written, is told over the window.
  void addWord();
  void removeWord();
  // Keeps the path typed in the sync folder's entry (empty: off); chooses it with a folder
  // chooser; syncs now (with the folder of the entry, kept first).
  void setSyncFolder();
  void chooseSyncFolder();
  void syncNow();

  void windowDidLoad() override;
  // The word list is read again when another process changed it.
  void windowDidBecomeKey() override;
  void performAction(const std::string& action, Control& sender) override;

 private:
  int indexOf(std::string_view key) const;
  // The names the engine asks for at every key are the constants above: found by address
  // first, by text only for any other pointer.
  int indexOf(const char* key) const;

  std::string textAt(int index) const;
  bool boolAt(int index) const;
  // Makes values_ say what states_ hold.
  void refreshValues();
  // Fills the window's word list from the file when it changed since it was last read, or
  // always when redraw (the codes' form changed); a file that cannot be read is told unless
  // not tellProblem.
  void showWords(bool redraw, bool tellProblem = true);
  // Says over the window why an edit did not happen.
  void tellEdit(const WordEdit& edit, const char* notDone);
  // Fills the sync folder's entry from the defaults.
  void showSyncFolder();
  // A word of the user's own goes to the sync folder at once (when this process syncs).
  void syncSoonAfterEdit(const WordEdit& edit);

  UserDefaults& defaults_;
  LearnedStore* learned_ = nullptr;
  UserWords* userWords_ = nullptr;
  sync::SyncSlot* sync_ = nullptr;
  std::array<std::string, kCount> name_;
  std::array<State, kCount> states_;
  SettingValues values_;
  std::unique_ptr<UserWordsSection> words_;  // made when the window first shows the list
};

}  // namespace numberinput
