// The settings as the terminal host edits them: --set arguments and the settings form,
// which goes through the same settings window controller as the GTK window.
#include <gtest/gtest.h>

#include "frontends/terminal/setting_assignment.h"
#include "frontends/terminal/terminal_form.h"
#include "platform/translation.h"
#include "settings/settings_window_controller.h"
#include "store/learning/learned_store.h"
#include "store/sync/sync_service.h"
#include "tests/support/fakes.h"
#include "tests/support/harness.h"
#include "tests/support/learned_file_support.h"
#include "tests/support/reader_language.h"
#include "tests/support/user_data_support.h"

namespace numberinput {
namespace {

// An empty stored value doubles as the mark of a rejected argument, so a setting accepted with an
// empty value can't be written as a row of this kind.
struct AssignmentCase {
  std::string argument;
  std::string key;
  std::string stored;  // as MemoryUserDefaults keeps it; empty for a rejected argument
};

// Both tables below feed the same test: one for the switches and choices, one for the sync folder.
class SettingArgument : public ::testing::TestWithParam<AssignmentCase> {};

TEST_P(SettingArgument, IsStoredOrRejected) {
  const AssignmentCase& c = GetParam();
  std::string error;
  // Parsing only yields the setting; nothing is stored until applySetting. The key ends at the
  // first '=', so "syncFolder=/home/u/My Sync=1" keeps the second one in its value.
  auto setting = parseSettingAssignment(c.argument, &error);
  if (c.stored.empty()) {
    EXPECT_FALSE(setting) << c.argument;
    EXPECT_FALSE(error.empty());
    return;
  }
  // An ASSERT, because the setting is dereferenced below.
  ASSERT_TRUE(setting) << c.argument << ": " << error;
  testing::MemoryUserDefaults defaults;
  applySetting(*setting, defaults);
  // The whole map is compared, so an argument that also wrote some other key would fail.
  EXPECT_EQ(defaults.values, (std::map<std::string, std::string>{{c.key, c.stored}}));
}

// Switches take 1/0, on/off and true/false and are stored as "1" or "0". Choices also take an
// English name in either case and are stored in Chinese: "Traditional" becomes 繁體, yet 繁体 is
// rejected because it is not a stored value. readingLookup takes 0 for off but not 1, which would
// not say which reading. Unknown and empty keys are rejected.
INSTANTIATE_TEST_SUITE_P(
    Arguments, SettingArgument,
    ::testing::Values(AssignmentCase{"autoRead=1", "autoRead", "1"},
                      AssignmentCase{"autoRead=off", "autoRead", "0"},
                      AssignmentCase{"autoComplete=TRUE", "autoComplete", "1"},
                      AssignmentCase{"autoChineseDigits=on", "autoChineseDigits", "1"},
                      AssignmentCase{"autoChineseDigits=false", "autoChineseDigits", "0"},
                      AssignmentCase{"switchSimplified=繁體", "switchSimplified", "繁體"},
                      AssignmentCase{"switchSimplified=Traditional", "switchSimplified", "繁體"},
                      AssignmentCase{"switchSimplified=simplified", "switchSimplified", "简体"},
                      AssignmentCase{"switchHorizontal=横排", "switchHorizontal", "横排"},
                      AssignmentCase{"switchHorizontal=vertical", "switchHorizontal", "竖排"},
                      AssignmentCase{"chinesePunctuation=on", "chinesePunctuation", "1"},
                      AssignmentCase{"learning=1", "learning", "1"},
                      AssignmentCase{"learning=off", "learning", "0"},
                      AssignmentCase{"learning=sometimes", "", ""},
                      AssignmentCase{"strokeHints=on", "strokeHints", "1"},
                      AssignmentCase{"strokeHints=0", "strokeHints", "0"},
                      AssignmentCase{"contextOrder=on", "contextOrder", "1"},
                      AssignmentCase{"readCandidates=true", "readCandidates", "1"},
                      AssignmentCase{"readCandidates=loud", "", ""},
                      AssignmentCase{"readingLookup=pinyin", "readingLookup", "pinyin"},
                      AssignmentCase{"readingLookup=Jyutping", "readingLookup", "jyutping"},
                      AssignmentCase{"readingLookup=0", "readingLookup", "off"},
                      AssignmentCase{"readingLookup=1", "", ""},
                      AssignmentCase{"readingLookup=zhuyin", "", ""},
                      AssignmentCase{"autoRead=2", "", ""}, AssignmentCase{"autoRead=", "", ""},
                      AssignmentCase{"autoRead", "", ""},
                      AssignmentCase{"switchSimplified=繁体", "", ""},
                      AssignmentCase{"switchHorizontal=1", "", ""},
                      AssignmentCase{"fontSize=12", "", ""}, AssignmentCase{"=1", "", ""}));

// The sync folder: a full path, or nothing (off); a folder relative to the host's working folder
// would be a different one for each host.
INSTANTIATE_TEST_SUITE_P(SyncFolderArguments, SettingArgument,
                         ::testing::Values(AssignmentCase{"syncFolder=/home/u/Sync", "syncFolder",
                                                          "/home/u/Sync"},
                                           AssignmentCase{"syncFolder=/home/u/My Sync=1",
                                                          "syncFolder", "/home/u/My Sync=1"},
                                           AssignmentCase{"syncFolder=Sync", "", ""},
                                           AssignmentCase{"syncFolder=~/Sync", "", ""}));

class SettingsForm : public ::testing::Test {
 protected:
  // The form shows the user's word list: never the real one.
  SettingsForm() { setenv("XDG_DATA_HOME", data.path().c_str(), 1); }
  // The destructor body runs before the members are destroyed, so the variable is gone before the
  // folder it names.
  ~SettingsForm() override { unsetenv("XDG_DATA_HOME"); }

  // Named keys are passed by their label in angle brackets, such as "<Space>". The kind matters
  // just for the menu key, which needs kMenu.
  DecodedKey key(const std::string& label, DecodedKey::Kind kind = DecodedKey::Kind::kKey) {
    DecodedKey k;
    k.label = label;
    k.kind = kind;
    return k;
  }
  // Needs an open window: frontWindow() is null before showWindow() and after the form closes.
  std::vector<std::string> values() {
    std::vector<std::string> out;
    for (const FormRow& row : forms.frontWindow()->rows()) out.push_back(row.value);
    return out;
  }

  // The order of these members matters: services takes its paths from data, and userData takes
  // services. Destruction runs in reverse, so the folder outlives both, and forms outlives the
  // controllers that the tests create as locals.
  testing::TempDir data;
  testing::MemoryUserDefaults defaults;
  TerminalWindowSystem forms;
  // The host's learned store, word list and sync, for the form's actions.
  Services services{ServicePaths::in((data.path() / "numberinput").string())};
  testing::TestUserData userData{services};
};

TEST_F(SettingsForm, OpensFilledFromTheDefaultsAndStoresEachChangeAtOnce) {
  defaults.values = {{"switchSimplified", "繁體"}, {"autoChineseDigits", "1"}};
  SettingsWindowController controller(defaults, &forms, userData.actions());
  // Constructing the controller opens nothing; the form appears with showWindow().
  ASSERT_EQ(forms.frontWindow(), nullptr);
  controller.showWindow();
  ASSERT_NE(forms.frontWindow(), nullptr);
  EXPECT_TRUE(controller.window()->isKeyWindow());
  // Sixteen rows: eleven settings in the order summary() prints them, then clearing, the words, a
  // word's line, the sync folder and sync now. "…" stands on rows that run an action and "_" ends
  // a line that is typed into. Settings absent from the defaults show 竖排 or off.
  EXPECT_EQ(values(),
            (std::vector<std::string>{"繁體", "竖排", "off", "on", "off", "off", "off", "off",
                                      "off", "off", "off", "…", "", "_", "_", "…"}));

  // Read after the form has opened, so that only what the keys store is counted below.
  int writes = defaults.synchronizeCount;
  TerminalFormWindow& form = *forms.frontWindow();
  // <Space> takes the next choice and goes round after the last, so two presses lead from 繁體
  // through 香港繁體 to 简体.
  form.handleKey(key("<Space>"));  // script: 繁體 -> 香港繁體
  EXPECT_EQ(defaults.values["switchSimplified"], "香港繁體");
  EXPECT_EQ(controller.getText("switchSimplified"), "香港繁體");
  form.handleKey(key("<Space>"));  // script: 香港繁體 -> 简体
  EXPECT_EQ(defaults.values["switchSimplified"], "简体");
  EXPECT_EQ(controller.getText("switchSimplified"), "简体");
  form.handleKey(key("<Down>"));
  form.handleKey(key("<Return>"));  // orientation: 竖排 -> 横排
  EXPECT_EQ(defaults.values["switchHorizontal"], "横排");
  // Two steps from the orientation row, index 1, pass autoComplete and reach the numerals at index
  // 3.
  form.handleKey(key("<Down>"));
  form.handleKey(key("<Down>"));
  form.handleKey(key("<Right>"));  // numerals: on -> off
  EXPECT_EQ(defaults.values["autoChineseDigits"], "0");
  EXPECT_FALSE(controller.getBool("autoChineseDigits"));
  // A digit jumps to the row of that number, counted from 1: "5" is index 4, read aloud.
  form.handleKey(key("5"));
  form.handleKey(key("<Space>"));  // read aloud: off -> on
  EXPECT_EQ(defaults.values["autoRead"], "1");
  // Five values changed: the script twice, then orientation, numerals and read aloud. The keys
  // that only move the selection add nothing.
  EXPECT_EQ(defaults.synchronizeCount, writes + 5);
  EXPECT_EQ(values(),
            (std::vector<std::string>{"简体", "横排", "off", "off", "on", "off", "off", "off",
                                      "off", "off", "off", "…", "", "_", "_", "…"}));
  // The summary covers the eleven settings and leaves out the action and input rows. Switches
  // print as on and off here, not as the stored "1" and "0".
  EXPECT_EQ(form.summary(),
            "switchSimplified=简体 switchHorizontal=横排 autoComplete=off "
            "autoChineseDigits=off autoRead=on chinesePunctuation=off learning=off "
            "strokeHints=off readCandidates=off contextOrder=off readingLookup=off");
}

TEST_F(SettingsForm, ClosesOnEscAndOpensAgainWithItsValues) {
  SettingsWindowController controller(defaults, &forms, userData.actions());
  controller.showWindow();
  // Nine presses from row 0 end at index 6, not 7, because moving up from the word's line (13)
  // passes over the words' own row (12) straight to clearing (11). A row added or removed after
  // learning changes the number of presses needed.
  forms.frontWindow()->handleKey(key("<Up>"));  // wraps to the last row: sync now
  forms.frontWindow()->handleKey(key("<Up>"));  // the sync folder
  forms.frontWindow()->handleKey(key("<Up>"));  // a word's line
  forms.frontWindow()->handleKey(key("<Up>"));  // clear learned choices
  forms.frontWindow()->handleKey(key("<Up>"));  // readingLookup
  forms.frontWindow()->handleKey(key("<Up>"));  // contextOrder
  forms.frontWindow()->handleKey(key("<Up>"));  // readCandidates
  forms.frontWindow()->handleKey(key("<Up>"));  // strokeHints
  forms.frontWindow()->handleKey(key("<Up>"));  // learning
  forms.frontWindow()->handleKey(key("<Space>"));
  // The change was stored when <Space> was pressed, so closing has nothing left to save and drops
  // nothing.
  forms.frontWindow()->handleKey(key("<Esc>"));
  EXPECT_EQ(forms.frontWindow(), nullptr);
  EXPECT_FALSE(controller.window()->isKeyWindow());
  // The same controller opens its form a second time; closing it did not use the controller up.
  controller.showWindow();
  ASSERT_NE(forms.frontWindow(), nullptr);
  EXPECT_EQ(values()[6], "on");
  // The menu key closes the form as well, just as <Esc> does.
  forms.frontWindow()->handleKey(key("<F2>", DecodedKey::Kind::kMenu));
  EXPECT_EQ(forms.frontWindow(), nullptr);
}

TEST_F(SettingsForm, ClearingWhatWasLearnedAsksFirst) {
  ASSERT_TRUE(services.learned.record("s:c:2", "中"));
  SettingsWindowController controller(defaults, &forms, userData.actions());
  controller.showWindow();
  TerminalFormWindow& form = *forms.frontWindow();
  struct Step {
    // The steps share one form and one store, so their order matters: "n" and <Esc> leave the
    // choice in place for the next step, and "y" must come last, since each step expects one
    // choice before its answer.
    const char* answer;
    size_t left;
  } steps[] = {{"n", 1}, {"<Esc>", 1}, {"y", 0}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.answer);
    // "9" selects readCandidates, index 8, wherever the last step left the selection. Three steps
    // down then reach the clear row at index 11.
    form.handleKey(key("9"));
    form.handleKey(key("<Down>"));  // contextOrder
    form.handleKey(key("<Down>"));  // readingLookup, the last setting
    form.handleKey(key("<Down>"));  // the row after the settings
    form.handleKey(key("<Return>"));
    // The question is a seventeenth row at the end of the form, and it goes again once answered.
    ASSERT_EQ(form.rows().size(), 17u);
    EXPECT_EQ(form.rows().back().caption, SettingsWindowController::kClearLearnedQuestion);
    EXPECT_EQ(services.learned.size(), 1u);  // nothing happens before the answer
    // While the question is open <Esc> answers it with no; without a question the same key would
    // close the form.
    form.handleKey(key(step.answer));
    EXPECT_EQ(form.rows().size(), 16u);
    EXPECT_TRUE(form.isVisible());  // the answer does not close the form
    EXPECT_EQ(services.learned.size(), step.left);
  }
}

// Another process holds the learned file: the answer "y" empties nothing, and the form says
// so until the next key.
TEST_F(SettingsForm, AClearThatFailsSaysSoAndKeepsWhatWasLearned) {
  ASSERT_TRUE(services.learned.record("s:c:2", "中"));
  // Makes sure there is something to lose before the lock is taken, so the last check of the test
  // means something.
  ASSERT_EQ(services.learned.size(), 1u);
  {
    // Held until the inner block ends. The final size is therefore read with the lock released,
    // and shows what the failed clear left behind.
    testing::HeldLock lock(services.paths.learnedFile);
    ASSERT_TRUE(lock.locked());
    SettingsWindowController controller(defaults, &forms, userData.actions());
    controller.showWindow();
    TerminalFormWindow& form = *forms.frontWindow();
    form.handleKey(key("9"));  // the clear row is three rows under it
    form.handleKey(key("<Down>"));
    form.handleKey(key("<Down>"));
    form.handleKey(key("<Down>"));
    form.handleKey(key("<Return>"));
    form.handleKey(key("y"));
    ASSERT_EQ(form.rows().size(), 17u);
    // The message takes the question's place, so the form still has seventeen rows.
    EXPECT_EQ(form.rows().back().caption, SettingsWindowController::kClearLearnedFailed);
    // Any key would do for this check; the message row goes and the sixteen usual rows are left.
    form.handleKey(key("<Down>"));
    EXPECT_EQ(form.rows().size(), 16u);
  }
  EXPECT_EQ(services.learned.size(), 1u);
}

TEST_F(SettingsForm, OnlyTheSettingsLayoutLoads) {
  // The user data actions are optional: the controller is built here without them.
  SettingsWindowController other(defaults, &forms);
  // A window name that the terminal does not know gives nullptr instead of an empty form, while
  // loadLayout below answers true for "MainMenu".
  EXPECT_EQ(forms.loadWindow("Preferences", other), nullptr);
  EXPECT_TRUE(forms.loadLayout("MainMenu"));
}

// The captions in the reader's language (the build tree's catalogues); the values stay what
// the defaults file stores.
TEST_F(SettingsForm, CaptionsFollowTheReadersLanguage) {
  // Bound before the first window is built, so that the captions can come from the catalogues.
  bindTranslations(NUMBERINPUT_BUILD_LOCALE_DIR);
  struct Case {
    const char* language;
    std::string script, layout, clear, words, context;
  };
  // zh_SG expects the same captions as zh_CN, and zh_HK the same as zh_TW. fr expects the English
  // ones.
  const Case cases[] = {
      {"zh_CN", "字形", "候选排列", "清除学习记录", "自定义词语", "上下文排序"},
      {"zh_SG", "字形", "候选排列", "清除学习记录", "自定义词语", "上下文排序"},
      {"zh_TW", "字形", "候選排列", "清除學習記錄", "自訂詞語", "上下文排序"},
      {"zh_HK", "字形", "候選排列", "清除學習記錄", "自訂詞語", "上下文排序"},
      {"en", "Script", "Candidate layout", "Clear learned choices", "User words", "Context order"},
      {"fr", "Script", "Candidate layout", "Clear learned choices", "User words", "Context order"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Set before the controller is built and undone at the end of each round, so one language does
    // not leak into the next. The controller is declared later and so is destroyed first.
    testing::ReaderLanguage language(c.language);
    SettingsWindowController controller(defaults, &forms, userData.actions());
    controller.showWindow();
    ASSERT_NE(forms.frontWindow(), nullptr);
    std::vector<FormRow> rows = forms.frontWindow()->rows();
    // An ASSERT, because the rows are indexed up to 12 below.
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows[0].caption, c.script);
    EXPECT_EQ(rows[1].caption, c.layout);
    EXPECT_EQ(rows[9].caption, c.context);
    EXPECT_EQ(rows[11].caption, c.clear);
    EXPECT_EQ(rows[12].caption, c.words);
    EXPECT_EQ(rows[1].value, "竖排");
  }
}

// The sync folder's line under the words: a path typed there is kept at Return (a relative one
// is refused, said in the form), and "sync now" syncs with it at once.
TEST_F(SettingsForm, TheSyncFolderIsTypedOnItsLineAndSyncNowSyncs) {
  SettingsWindowController controller(defaults, &forms, userData.actions());
  controller.showWindow();
  TerminalFormWindow& form = *forms.frontWindow();
  form.handleKey(key("<Up>"));  // sync now
  form.handleKey(key("<Up>"));  // the sync folder
  // Letters are added to the line one key at a time. "Sync" is a relative path, so <Return>
  // refuses it and stores nothing.
  for (const char* label : {"S", "y", "n", "c", "<Return>"}) form.handleKey(key(label));
  // count() rather than [], which would insert the key it is looking for.
  EXPECT_EQ(defaults.values.count("syncFolder"), 0u);
  EXPECT_NE(form.rows().back().caption.find("must be a full path"), std::string::npos);

  const std::string folder = (data.path() / "Sync").string();
  std::filesystem::create_directories(folder);
  // With text on the line <Esc> only empties it; the form stays open and takes the next keys.
  form.handleKey(key("<Esc>"));  // empties the line
  // A key's label may be longer than one character: the whole path arrives as one key and is added
  // in one piece.
  form.handleKey(key(folder));   // pasted
  form.handleKey(key("<Return>"));
  EXPECT_EQ(defaults.values["syncFolder"], folder);
  // The sync folder is the last row but one again, which also shows that the refusal no longer
  // takes a row of its own at the end.
  EXPECT_EQ(form.rows()[form.rows().size() - 2].value, folder + "_");

  form.handleKey(key("<Down>"));
  form.handleKey(key("<Return>"));  // sync now
  // An ASSERT, because the service is used through this pointer in the next lines.
  ASSERT_NE(services.sync.service(), nullptr);
  // The sync does not have to be finished when handleKey returns. Without this wait the count of
  // runs could be read too early.
  services.sync.service()->waitIdle();
  EXPECT_GE(services.sync.service()->runs(), 1u);
  // Stopped before the folder is looked at and before the fixture removes its temporary directory,
  // so no sync is still writing there.
  services.sync.stop();
  // The sync keeps its files in a subfolder of its own, not directly in the folder the user typed.
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(folder) / "numberinput"));
}

}  // namespace
}  // namespace numberinput
