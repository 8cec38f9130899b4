// The settings window of the terminal host: a small form of the settings, behind the
// window role, so that the settings window controller drives it exactly as it drives a GTK
// window (filled in windowDidLoad, every change reported through performAction).
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontends/terminal/key_decoder.h"
#include "platform/window.h"
#include "settings/settings_window_controller.h"

namespace numberinput {

class TerminalWindowSystem;

class TerminalComboBox : public ComboBox {
 public:
  // The choices of the setting at tag.
  explicit TerminalComboBox(int tag);
  int tag() const override { return tag_; }
  std::string stringValue() const override { return value_; }
  void setStringValue(const std::string& value) override { value_ = value; }
  // The choice after the current one (the first when the current text is none of them).
  void selectNext();

 private:
  int tag_;
  std::vector<std::string> choices_;
  std::string value_;
};

class TerminalSwitch : public Switch {
 public:
  explicit TerminalSwitch(int tag) : tag_(tag) {}
  int tag() const override { return tag_; }
  int state() const override { return state_; }
  void setState(int state) override { state_ = state; }

 private:
  int tag_;
  int state_ = kOff;
};

class TerminalButton : public Button {
 public:
  explicit TerminalButton(int tag) : tag_(tag) {}
  int tag() const override { return tag_; }

 private:
  int tag_;
};

// The line a word is typed into, held by the form.
class TerminalTextInput : public TextInput {
 public:
  explicit TerminalTextInput(int tag) : tag_(tag) {}
  int tag() const override { return tag_; }
  std::string stringValue() const override { return value_; }
  void setStringValue(const std::string& value) override { value_ = value; }

 private:
  int tag_;
  std::string value_;
};

// The words of the list, shown as rows of the form; the chosen one is the form's selected row.
class TerminalListBox : public ListBox {
 public:
  explicit TerminalListBox(int tag) : tag_(tag) {}
  int tag() const override { return tag_; }
  void setRows(const std::vector<ListRow>& rows) override { rows_ = rows; }
  int selectedRow() const override { return selected_; }
  void select(int row) { selected_ = row; }
  const std::vector<ListRow>& rows() const { return rows_; }

 private:
  int tag_;
  std::vector<ListRow> rows_;
  int selected_ = -1;
};

struct FormRow {
  std::string caption;
  std::string value;
  bool selected = false;
};

class TerminalFormWindow : public Window {
 public:
  static constexpr const char* kTitle = "澄溪输入法设置";

  TerminalFormWindow(WindowController& owner, TerminalWindowSystem& system);
  ~TerminalFormWindow() override;

  void setLevel(int level) override { level_ = level; }
  void center() override {}
  void makeKeyAndOrderFront() override;
  bool isKeyWindow() const override;
  ComboBox* comboBoxWithTag(int tag) override;
  Switch* switchWithTag(int tag) override;
  TextInput* textInputWithTag(int tag) override;
  ListBox* listBoxWithTag(int tag) override;
  // Shown as the form's last row until the next key: "y" is yes, any other key no.
  void confirm(const std::string& question, std::function<void()> onYes) override;
  // Shown as the form's last row until the next key.
  void tell(const std::string& message) override { message_ = message; }

  bool isVisible() const { return visible_; }
  void close();
  // Up/Down move between the rows; Space, Return, Left and Right change the selected setting
  // (and store it at once) or run the selected action; Esc, q and F2 close the form. Under
  // the settings comes the user's word list: on its first row what is typed is the word to
  // add (Return adds it, Esc empties the line); Delete or Backspace on a word removes it.
  // Last come the sync folder's line (Return keeps the path typed) and "sync now".
  void handleKey(const DecodedKey& key);
  std::vector<FormRow> rows() const;
  // One line: "switchSimplified=简体 switchHorizontal=竖排 autoComplete=off ...".
  std::string summary() const;

 private:
  void changeSelected();
  // Keys on the row a word is typed into; false when the key is not for the line.
  bool editWord(const std::string& label);
  // The same for a line of text of the form: Return reports action from sender.
  bool editLine(const std::string& label, TerminalTextInput& entry, const char* action,
                Control& sender);
  int rowCount() const;
  // After the words: the sync folder's line, then the action that syncs now.
  int syncFolderRow() const;

  WindowController& owner_;
  TerminalWindowSystem& system_;
  TerminalComboBox script_{0};
  TerminalComboBox orientation_{1};
  // One switch for every setting between the two texts and the lookup by reading, tagged by
  // its place.
  template <size_t... I>
  static std::array<TerminalSwitch, sizeof...(I)> switchesFor(std::index_sequence<I...>) {
    return {TerminalSwitch(static_cast<int>(I + settings::kTextCount))...};
  }
  static constexpr size_t kSwitchCount = settings::kCount - settings::kTextCount - 1;
  std::array<TerminalSwitch, kSwitchCount> switches_ =
      switchesFor(std::make_index_sequence<kSwitchCount>());
  // After the switches: the lookup by reading, the last setting.
  static constexpr int kReadingTag = static_cast<int>(settings::kCount) - 1;
  static_assert(std::string_view(settings::kTable[kReadingTag].key) == settings::kReadingLookup);
  TerminalComboBox readingLookup_{kReadingTag};
  TerminalButton clearLearned_{100};
  TerminalButton addWord_{101};
  TerminalButton removeWord_{102};
  TerminalTextInput wordEntry_{103};
  TerminalListBox words_{104};
  TerminalTextInput syncFolder_{105};
  TerminalButton syncNow_{107};
  std::string question_;
  std::string message_;
  std::function<void()> onYes_;
  int selected_ = 0;
  int level_ = 0;
  bool visible_ = false;
};

class TerminalWindowSystem : public WindowSystem {
 public:
  std::unique_ptr<Window> loadWindow(const std::string& layoutName,
                                     WindowController& owner) override;
  // The terminal has no menu bar: F2 stands in for it, so there is nothing to load.
  bool loadLayout(const std::string& layoutName) override;
  void activateIgnoringOtherApps() override {}

  // The form in front, or null when none is shown.
  TerminalFormWindow* frontWindow() const;

 private:
  friend class TerminalFormWindow;
  TerminalFormWindow* front_ = nullptr;
};

}  // namespace numberinput
