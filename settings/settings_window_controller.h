// The settings of one input controller, and the window that edits them.
//
// The values are read from the user defaults once, when the store is created, and change
// afterwards through this store's own window, or when its host hands it values another
// process wrote (adopt): another client's change reaches the defaults at once, and this store
// only through its host.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "platform/translation.h"
#include "platform/user_defaults.h"
#include "platform/window.h"
#include "settings/setting_table.h"
#include "settings/user_data.h"

namespace numberinput {

class SettingsWindowController : public WindowController {
 public:
  // A text for the two script and orientation settings, a boolean for the others.
  using State = std::variant<std::string, bool>;
  static constexpr size_t kCount = settings::kCount;

  // windowSystem may be null: the store then works without a window. actions: what the window
  // does beside the settings (each may be null), outliving the store.
  SettingsWindowController(UserDefaults& defaults, WindowSystem* windowSystem,
                           UserDataActions actions = {});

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
  // Takes the values another process wrote (the defaults as read again by the host).
  void adopt(const SettingValues& values);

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
  // Makes values_ say what states_ hold, and states_ what values_ hold.
  void refreshValues();
  void refreshStates();
  // Fills the window's word list from the file when it changed since it was last read, or
  // always when redraw (the codes' form changed); a file that cannot be read is told unless
  // not tellProblem.
  void showWords(bool redraw, bool tellProblem = true);
  // Says over the window why an edit did not happen.
  void tellEdit(const WordListEdit& edit, const char* notDone);
  // Fills the sync folder's entry from the defaults.
  void showSyncFolder();
  // A word of the user's own goes to the sync folder at once (when this process syncs).
  void syncSoonAfterEdit(const WordListEdit& edit);

  UserDefaults& defaults_;
  std::array<std::string, kCount> name_;
  std::array<State, kCount> states_;
  SettingValues values_;
  UserDataActions actions_;
};

}  // namespace numberinput
