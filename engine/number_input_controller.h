// The input controller: one per client. Digits build a code that stands as marked text; each
// change looks the code up and shows a page of candidates; Space, "," with a digit, or a click
// commits one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/platform/input_controller.h"
#include "settings/settings_window_controller.h"
#include "store/database_manager.h"

namespace numberinput {

using Page = std::vector<std::string>;

class NumberInputController : public InputController {
 public:
  static constexpr const char* kMenuTitle = "澄溪输入法设置";
  static constexpr const char* kSpeechLanguage = "zh-CN";
  static constexpr float kSpeechRate = 0.5f;

  NumberInputController(Server& server, Client& client);
  ~NumberInputController() override;

  // Platform calls.
  void activateServer(Client& sender) override;
  void deactivateServer(Client& sender) override;
  bool handleEvent(const KeyEvent& event, Client& sender) override;
  Menu* menu() override;
  void candidateClicked(size_t index) override;

  // Composition (key handling).
  void resetEnteredText();
  void updateMarkedText();
  static bool isNumeric(const std::string& text);
  static bool isLetter(const std::string& text);

  // Lookup.
  bool updateCandidate();

  // Chinese numerals of a code: everyday form, then financial form; 零 alone for zeros.
  static std::vector<std::string> numberToChinese(const std::string& code);
  static std::string _numberToChinese0(const std::string& digits);
  static std::string _numberToChinese1(const std::string& digits);

  // Paging and display.
  std::vector<Page> dividePage(std::vector<std::string> list);
  void updateCandidateWindow();

  // Selection and commit.
  void candidateSelected(const std::string& shownText);
  void candidateSelectedAtIndex(uint64_t index);
  void candidateSelected2(const std::string& text);
  void insertText(const std::string& text);

  // Settings window and menu.
  void openSettings();

  // State, readable for hosts and tests.
  const std::vector<Page>& candidates() const { return candidates_; }
  CandidatePanel* candidateWindow() const { return candidateWindow_.get(); }
  SpeechSynthesizer* sythesizer() const { return sythesizer_.get(); }
  SettingsWindowController* settingsWindowController() const {
    return settingsWindowController_.get();
  }
  const std::string& enteredText() const { return enteredText_; }
  const std::string& autoText() const { return autoText_; }
  uint64_t candidatesState() const { return candidatesState_; }
  uint64_t selectState() const { return selectState_; }
  uint64_t pageNumber() const { return pageNumber_; }
  uint64_t maxCandidatesPerPage() const { return maxCandidatesPerPage_; }
  uint64_t maxPage() const { return maxPage_; }
  bool isComposing() const { return !enteredText_.empty() || !autoText_.empty(); }
  // The page as the panel shows it (long entries shortened on a horizontal panel).
  Page shownPage() const;

 private:
  SettingsWindowController& settingsStore();
  // Runs a statement on the table of the script setting.
  std::vector<std::string> query(const std::string& sql, const std::vector<SqlValue>& params);
  bool updateAssociations();
  void updateCodeCandidates();
  const Page* currentPage() const;

  std::vector<Page> candidates_;
  std::unique_ptr<CandidatePanel> candidateWindow_;
  std::unique_ptr<Menu> settingMenu_;
  std::string enteredText_;
  std::string autoText_;
  std::unique_ptr<SettingsWindowController> settingsWindowController_;
  uint64_t candidatesState_ = 0;
  uint64_t selectState_ = 0;
  uint64_t pageNumber_ = 0;
  uint64_t maxCandidatesPerPage_ = 9;
  uint64_t maxPage_ = 0;
  std::unique_ptr<SpeechSynthesizer> sythesizer_;
};

}  // namespace numberinput
