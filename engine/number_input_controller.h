// The input controller: one per client. Digits build a code that stands as marked text; each
// change looks the code up and shows a page of candidates; Space, "," with a digit, or a click
// commits one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/candidate_pages.h"
#include "engine/punctuation.h"
#include "platform/input_controller.h"
#include "settings/settings_window_controller.h"
#include "store/context_order.h"
#include "store/database_manager.h"

namespace numberinput {

class UserWordIndex;
class StoreUserData;
struct Services;
namespace context {
class FollowersModel;
}

// Its public part is what the hosts call, and a few readers the tests use.
class NumberInputController : public InputController {
 public:
  // What the hosts show for the input mode.
  static constexpr const char* kStrokeModeLabel = "中";
  static constexpr const char* kDirectModeLabel = "A";

  // services: the host's, shared by all its controllers, outliving them.
  NumberInputController(Server& server, Client& client, Services& services);
  ~NumberInputController() override;

  // Platform calls.
  void activateServer(Client& sender) override;
  void deactivateServer(Client& sender) override;
  bool handleEvent(const KeyEvent& event, Client& sender) override;
  Menu* menu() override;
  void candidateClicked(size_t index) override;

  // Ends the composition (the client reset its text).
  void resetEnteredText();
  // Settings another process wrote, taken by this live controller: what it holds for its
  // client (its context, its run of commits, its menu) stays. A new orientation gets a new
  // panel at once; the other settings count from their next use (a new script at the next
  // lookup). Hosts apply them between two codes.
  void applySettings(const SettingValues& values);

  // Direct mode: every key goes to the application untouched. Shift pressed and released
  // alone toggles it (handleEvent sees both, as KeyEvent::kShift); hosts may also toggle it,
  // from a status-area action for instance. Switching commits a code in progress as its
  // digits. The mode belongs to the server, so every controller of the process shares it.
  void toggleDirectMode() { setDirectMode(!isDirectMode()); }
  const char* inputModeLabel() const {
    return isDirectMode() ? kDirectModeLabel : kStrokeModeLabel;
  }

  // A password or otherwise private field: nothing typed there is learned. (Bindings do not
  // pass the keys of password fields at all; this covers fields that only ask for privacy.)
  void setPrivateField(bool isPrivate) {
    privateField_ = isPrivate;
    if (isPrivate) clearContext();
  }

  // The context order (context_ranking.cpp): the characters written just before the cursor
  // rank the next list. The host gives the text before the cursor where the application tells
  // it (surrounding text), and drops the context at focus change and reset; what this
  // controller commits is noted on its own. Kept in memory only, never in private fields.
  void setTextBeforeCursor(std::string_view text);
  void clearContext();
  // Whether a host should hand the text before the cursor over: the setting is on and the
  // field is not private.
  bool wantsTextBeforeCursor();
  // Learning: on by setting, never in private fields or direct mode.
  bool learningOn();

  // State the hosts read.
  SettingsWindowController* settingsWindowController() const {
    return settingsWindowController_.get();
  }
  const std::string& enteredText() const { return enteredText_; }
  uint64_t pageNumber() const { return pageNumber_; }
  uint64_t maxPage() const { return pages_.pageCount(); }
  bool isComposing() const {
    return !enteredText_.empty() || !autoText_.empty() || !reading_.empty();
  }

  // For the tests (paging, and the fuzz target's invariants). Divides a whole list into
  // pages, which become the pages shown.
  std::vector<Page> dividePage(std::vector<std::string> list);
  // Every page of the list (building the pages not yet built).
  const std::vector<Page>& candidates() const { return pages_.pages(); }
  // The page as the panel shows it (long entries shortened on a horizontal panel).
  Page shownPage() const;

 private:
  static constexpr const char* kMenuTitle = "澄溪输入法设置";
  static constexpr const char* kSpeechLanguage = "zh-CN";
  // The Hong Kong edition reads aloud in Cantonese where a voice for it exists.
  static constexpr const char* kCantoneseSpeechLanguage = "yue-HK";
  static constexpr float kSpeechRate = 0.5f;

  // Composition (key handling).
  void updateMarkedText();
  // The code changed: shows it and looks it up.
  void lookUpCode();
  static bool isNumeric(const std::string& text);
  // Lookup.
  bool updateCandidate();
  void updateCandidateWindow();
  // Selection and commit.
  void candidateSelectedAtIndex(uint64_t index);
  void candidateSelected2(const std::string& text);
  // With learning on: forgets what was learned of entry index of the shown page (forward
  // Delete, then its number); nothing when nothing was.
  void forgetEntryAtIndex(uint64_t index);
  void insertText(const std::string& text);
  // The settings window, from the input menu.
  void openSettings();
  bool isDirectMode() const { return server().directInput(); }
  void setDirectMode(bool direct);

  // Read at every key: the store is made once (at the first activation, or when the settings
  // window is asked for first), out of line.
  SettingsWindowController& settingsStore() {
    return settingsWindowController_ ? *settingsWindowController_ : makeSettingsStore();
  }
  SettingsWindowController& makeSettingsStore();
  bool handleKey(const KeyEvent& event);
  // The user's own words (own_words.cpp): the newest index of the list, null before its first
  // read; and the run of characters committed one by one, which may become a word made by use.
  const UserWordIndex* ownWords();
  void noteCommit(const std::string& text);
  void endRun();
  // A word made by use goes from the list, and what made it (the runs seen) is forgotten;
  // false when word is none.
  bool forgetMadeByUse(const std::string& word);
  // Runs a statement on the table of the script setting.
  std::vector<std::string> query(const std::string& sql, const std::vector<SqlValue>& params);
  bool updateAssociations();
  // With Chinese punctuation on: types the Chinese form of a punctuation key, closing an
  // association list first. False when the key has no Chinese form.
  bool typeChinesePunctuation(const std::string& characters);
  // Names the list about to be shown (its kind and key; nothing when learning is off) and
  // gives the entries the user chose from it before, most wanted first.
  std::vector<std::string> learnedFor(const char* kind, const std::string& key);
  void updateCodeCandidates();
  // With the context order on and a context known: its followers' packed row (one lookup per
  // context), or empty when it has none; parsedFollowers() reads them all.
  std::string_view contextFollowers();
  const std::vector<context::Follower>& parsedFollowers();
  void noteContext(std::string_view committed);
  // With the setting on, the list's first entries (packed, else rows) in the context's order,
  // to go in front of the rest; empty when the context leaves the list as it is. Characters
  // count the followers whose codes fit the code typed, those the list leaves out included;
  // words and associations are ranked by their first character.
  std::vector<std::string> orderByContext(std::string_view packed,
                                          const std::vector<std::string>& rows, bool characters);
  // The full codes (packed: digits, a NUL after each) of the texts a wildcard lookup found
  // under the codes `matched`.
  std::string fullCodes(TableEdition edition, bool words, const std::vector<std::string>& texts,
                        const std::vector<int64_t>& matched);
  // Puts what the context ranked (each entry once) in front and leaves it out of the rest.
  void putRankedFirst(std::vector<std::string> ranked, std::vector<std::string>& front,
                      std::vector<std::string>& excluded);
  // Puts the user's own words in front (once each) and leaves them out of the rest.
  void putOwnWordsFirst(std::vector<std::string> own, std::vector<std::string>& front,
                        std::vector<std::string>& excluded);
  // Starts a new list with the panel's orientation and the page size.
  void startPages();
  const Page* currentPage() const;
  // A horizontal panel shows long entries shortened.
  bool shortensEntries() const;
  // The table the script setting chooses (simplified, Taiwan or Hong Kong).
  TableEdition tableEdition();
  const char* speechLanguage();
  // Puts the entries the user chose before (most wanted first) that the list holds in front,
  // and leaves them out of the rest.
  void bringLearnedForward(std::vector<std::string> chosen, std::vector<std::string>& front,
                           std::vector<std::string>& excluded);

  Services& services_;
  CandidatePages pages_;
  std::unique_ptr<CandidatePanel> candidateWindow_;
  std::unique_ptr<Menu> settingMenu_;
  std::string enteredText_;
  std::string autoText_;
  // What the settings window does beside the settings; made with it, and outliving it.
  std::unique_ptr<StoreUserData> userData_;
  std::unique_ptr<SettingsWindowController> settingsWindowController_;
  uint64_t candidatesState_ = 0;
  uint64_t selectState_ = 0;
  // Forward Delete was typed: the next digit names the entry to forget.
  bool forgetState_ = false;
  uint64_t pageNumber_ = 0;
  uint64_t maxCandidatesPerPage_ = CandidatePanel::kPageSize;
  std::unique_ptr<SpeechSynthesizer> sythesizer_;
  // Shift is down and no other key came since.
  bool shiftAlone_ = false;
  ChinesePunctuation punctuation_;
  bool privateField_ = false;
  // The learned store's name of the list shown; empty when nothing is learned from it.
  std::string listKey_;
  // Read-aloud of lists: what is said before the next list (the stroke, the page), and whether
  // anything was given to the synthesizer since the last key.
  std::string speechPrefix_;
  bool speechQueued_ = false;
  // Reads the shown page aloud, after speechPrefix_.
  void readList();
  std::shared_ptr<const UserWordIndex> ownWords_;
  uint64_t ownWordsVersion_ = 0;
  // Set while a character chosen from a character list is committed.
  bool committingCharacter_ = false;
  std::vector<std::string> run_;
  // Finding a character by its reading (reading_lookup.cpp): the backtick starts it when the
  // setting is on and nothing is composed; false for a key it leaves to the stroke code.
  bool handleReadingKey(const KeyEvent& event);
  void lookUpReading();
  void leaveReading();
  // The backtick and what follows it while a lookup by reading is in progress; else empty.
  std::string reading_;
  // The context order: the last characters written here, and the followers last looked up
  // (for which context and table).
  std::string context_;
  std::string followersContext_;
  uint64_t followersGeneration_ = 0;
  TableEdition followersEdition_ = TableEdition::kSimplified;
  std::string followersPacked_;
  // The edition's followers in memory, once read: followers_ may point into it.
  std::shared_ptr<const context::FollowersModel> followersModel_;
  std::string_view followersRow_;  // into followersModel_ or followersPacked_
  bool followersParsed_ = false;
  std::vector<context::Follower> followers_;
  // Of them, those that fit the code typed (fittingCode_), while fittingKnown_.
  std::vector<context::Follower> fitting_;
  std::string fittingCode_;
  bool fittingKnown_ = false;
};

}  // namespace numberinput
