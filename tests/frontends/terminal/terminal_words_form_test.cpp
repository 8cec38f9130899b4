// The user's word list in the terminal host's settings form: the form shows the words with
// their codes, adds what is typed on its line and removes the chosen word, through the same
// settings window controller and word edits as the GTK window and the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontends/terminal/terminal_form.h"
#include "settings/settings_window_controller.h"
#include "tests/support/fakes.h"
#include "tests/support/harness.h"
#include "tests/support/user_data_support.h"

namespace numberinput {
namespace {

namespace fs = std::filesystem;

// Characters with their stroke codes as the generator stores them (under the full code and a
// prefix); 乐 has two stroke orders.
testing::Edition wordCharacters() {
  testing::Edition e;
  e.characters = {{12, "赵", 10},    {121234, "赵", 10}, {25, "贵", 10},    {251213, "贵", 10},
                  {34, "翁", 10},    {345541, "翁", 10}, {4425, "快", 10},  {35234, "乐", 10},
                  {32534, "乐", 10}, {3525, "鲁", 10},   {311152, "镇", 10}};
  return e;
}

DecodedKey key(const std::string& label) {
  DecodedKey k;
  k.label = label;
  return k;
}

class WordsForm : public ::testing::Test {
 protected:
  WordsForm() {
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    fs::create_directories(data.path() / "numberinput");
  }
  ~WordsForm() override { unsetenv("XDG_DATA_HOME"); }

  fs::path file() const { return data.path() / "numberinput" / "words.txt"; }
  // The file's text; "(none)" when there is no file.
  std::string read() const {
    if (!fs::exists(file())) return "(none)";
    std::ifstream in(file());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  TerminalFormWindow& form() { return *forms.frontWindow(); }
  void type(const std::vector<std::string>& keys) {
    for (const std::string& label : keys) form().handleKey(key(label));
  }
  // The form's rows under its line for a word, as "word=codes"; the last row's caption when it
  // tells something.
  std::vector<std::string> shownWords() {
    std::vector<std::string> out;
    std::vector<FormRow> rows = form().rows();
    // The words end where the sync folder's two rows begin.
    for (size_t i = kFirstWordRow; i < rows.size() && rows[i].caption != "Sync folder"; ++i) {
      if (rows[i].value.empty()) continue;  // a message
      out.push_back(rows[i].caption + "=" + rows[i].value);
    }
    return out;
  }
  std::string told() {
    std::vector<FormRow> rows = form().rows();
    return rows.size() > kFirstWordRow && rows.back().value.empty() ? rows.back().caption : "";
  }
  std::string entryLine() { return form().rows()[kAddRow].value; }

  // Rows of rows(): eleven settings, the clear action, the list's title, the line for a word.
  static constexpr size_t kAddRow = 13;
  static constexpr size_t kFirstWordRow = 14;

  testing::TempDir data;
  testing::FixtureTables tables{wordCharacters(), testing::Edition{}};
  testing::MemoryUserDefaults defaults;
  testing::TestUserData userData;
  TerminalWindowSystem forms;
};

struct WordCase {
  const char* name;
  const char* before;  // words.txt before; null: no file, "/": a folder stands there
  bool hints;
  std::vector<std::string> keys;  // typed from the line for a word on
  const char* after;              // words.txt after; "(none)": no file
  std::vector<std::string> shown;
  const char* told;   // how the message the form shows begins; "": none
  const char* entry;  // the line for a word afterwards
};

void PrintTo(const WordCase& c, std::ostream* out) {
  *out << c.name;
}

class WordsFormCase : public WordsForm, public ::testing::WithParamInterface<WordCase> {};

TEST_P(WordsFormCase, ShowsAddsAndRemoves) {
  const WordCase& c = GetParam();
  if (c.before && std::string(c.before) == "/") {
    fs::create_directories(file());
  } else if (c.before) {
    std::ofstream(file()) << c.before;
  }
  if (c.hints) defaults.values["strokeHints"] = "1";
  SettingsWindowController controller(defaults, &forms, userData.actions());
  controller.showWindow();
  ASSERT_NE(forms.frontWindow(), nullptr);
  // The line for a word, under the clear action.
  type({"9", "<Down>", "<Down>", "<Down>", "<Down>"});
  type(c.keys);
  EXPECT_TRUE(form().isVisible());
  if (!c.before || std::string(c.before) != "/") {
    EXPECT_EQ(read(), c.after);
  }
  EXPECT_EQ(shownWords(), c.shown);
  EXPECT_EQ(told().substr(0, std::string(c.told).size()), c.told) << told();
  if (!*c.told) {
    EXPECT_EQ(told(), "");
  }
  EXPECT_EQ(entryLine(), c.entry);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordsFormCase,
    ::testing::Values(WordCase{"UnderItsComputedCode",
                               nullptr,
                               false,
                               {"赵", "贵", "翁", "<Return>"},
                               "赵贵翁\n",
                               {"赵贵翁=122534"},
                               "",
                               "_"},
                      WordCase{"WithACodeOfItsOwnShownAsStrokes",
                               nullptr,
                               true,
                               {"鲁", "镇", "<Space>", "3", "5", "1", "<Return>"},
                               "鲁镇\t351\n",
                               {"鲁镇=丿乙一"},
                               "",
                               "_"},
                      WordCase{"TwoStrokeOrdersAndMadeByUse",
                               "快乐\t# auto\n",
                               false,
                               {},
                               "快乐\t# auto\n",
                               {"快乐=442325  442352  made by use"},
                               "",
                               "_"},
                      WordCase{"AlreadyThereIsNotDoubled",
                               "赵贵翁\n",
                               false,
                               {"赵", "贵", "翁", "<Return>"},
                               "赵贵翁\n",
                               {"赵贵翁=122534"},
                               "",
                               "_"},
                      WordCase{"ACharacterTheTablesCannotCodeIsRejectedAndKeptOnTheLine",
                               "赵贵翁\n",
                               false,
                               {"赵", "😀", "<Return>"},
                               "赵贵翁\n",
                               {"赵贵翁=122534"},
                               "The word was not added: 赵😀: 😀 has no stroke code in the tables",
                               "赵😀_"},
                      WordCase{"BackspaceAndEscEditTheLine",
                               nullptr,
                               false,
                               {"赵", "贵", "<BS>", "<Esc>", "翁"},
                               "(none)",
                               {},
                               "",
                               "翁_"},
                      WordCase{"DelRemovesTheChosenWordAndKeepsTheComments",
                               "赵贵翁\n# mine\n快乐\t# auto\n",
                               false,
                               {"<Down>", "<Del>"},
                               "# mine\n快乐\t# auto\n",
                               {"快乐=442325  442352  made by use"},
                               "",
                               "_"},
                      WordCase{"BackspaceRemovesAWordMadeByUse",
                               "赵贵翁\n# mine\n快乐\t# auto\n",
                               false,
                               {"<Down>", "<Down>", "<BS>"},
                               "赵贵翁\n# mine\n",
                               {"赵贵翁=122534"},
                               "",
                               "_"},
                      WordCase{"AFolderInThePlaceOfTheFileIsToldAndLeftAlone",
                               "/",
                               false,
                               {"赵", "贵", "翁", "<Return>"},
                               "",
                               {},
                               "The word list could not be written and is as it was:",
                               "赵贵翁_"}),
    [](const ::testing::TestParamInfo<WordCase>& info) { return std::string(info.param.name); });

TEST_F(WordsForm, AFolderInThePlaceOfTheFileIsToldWhenTheFormOpens) {
  fs::create_directories(file());
  SettingsWindowController controller(defaults, &forms, userData.actions());
  controller.showWindow();
  EXPECT_EQ(told().rfind("The word list could not be read: " + file().string(), 0), 0u) << told();
  EXPECT_TRUE(fs::is_directory(file()));
}

// Another process's change shows when the form is shown again (as settings reach a host at its
// next activation); a word it removed meanwhile cannot be removed twice.
TEST_F(WordsForm, TheFileChangedByAnotherProcessShowsAtTheNextShowing) {
  std::ofstream(file()) << "赵贵翁\n";
  SettingsWindowController controller(defaults, &forms, userData.actions());
  controller.showWindow();
  EXPECT_EQ(shownWords(), (std::vector<std::string>{"赵贵翁=122534"}));

  // Written beside and renamed, as every writer of the list does.
  std::ofstream(data.path() / "numberinput" / "words.new") << "快乐\n";
  fs::rename(data.path() / "numberinput" / "words.new", file());
  type({"<Esc>"});
  controller.showWindow();
  EXPECT_EQ(shownWords(), (std::vector<std::string>{"快乐=442325  442352"}));

  std::ofstream(data.path() / "numberinput" / "words.new") << "";
  fs::rename(data.path() / "numberinput" / "words.new", file());
  type({"9", "<Down>", "<Down>", "<Down>", "<Down>", "<Down>",
        "<Del>"});  // 快乐, gone from the file meanwhile
  EXPECT_EQ(told(), "The word was not removed: 快乐 is not in the word list");
  EXPECT_EQ(shownWords(), std::vector<std::string>{});
}

}  // namespace
}  // namespace numberinput

namespace numberinput {
namespace {

// The screen shows a form whole or not at all: a long list shows eight words around the
// chosen one, and which of how many they are.
TEST_F(WordsForm, ALongListShowsTheWordsAroundTheChosenOne) {
  std::string text;
  for (char stroke : {'1', '2', '3', '4'}) {
    for (char next : {'1', '2', '3', '4', '5'})
      text += std::string("赵贵翁\t") + stroke + next + "\n";
  }
  std::ofstream(file()) << text;
  SettingsWindowController controller(defaults, &forms, userData.actions());
  controller.showWindow();
  struct Step {
    int ups;               // Up keys, from where the last step left
    const char* position;  // as the list's title row shows it
    std::string first, chosen;
  } steps[] = {{3, "13-20/20", "33", "45"}, {10, "6-13/20", "21", "25"}, {9, "1-8/20", "11", "11"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.position);
    for (int i = 0; i < step.ups; ++i) type({"<Up>"});
    std::vector<FormRow> rows = form().rows();
    ASSERT_EQ(rows.size(), kFirstWordRow + 8 + 2);  // and the sync folder's two rows
    const std::string& title = rows[kFirstWordRow - 2].value;
    EXPECT_EQ(title.substr(title.size() - std::string(step.position).size()), step.position);
    EXPECT_EQ(rows[kFirstWordRow].value, step.first);
    auto chosen =
        std::find_if(rows.begin(), rows.end(), [](const FormRow& row) { return row.selected; });
    ASSERT_NE(chosen, rows.end());
    EXPECT_EQ(chosen->value, step.chosen);
  }
}

}  // namespace
}  // namespace numberinput
