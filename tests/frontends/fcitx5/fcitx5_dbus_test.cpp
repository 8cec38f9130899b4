// The addon in a real fcitx5 daemon under a private dbus-daemon, driven as an application's
// input module drives it: over org.fcitx.Fcitx.InputMethod1, on the generated code tables.
// Each test starts and stops its own daemons.
#include <fcitx-utils/keysym.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

#include "settings/file_user_defaults.h"
#include "tests/frontends/fcitx5/dbus_fixture.h"
#include "tests/support/key_mapping_cases.h"
#include "tests/support/key_script_cases.h"
#include "tests/support/table_queries.h"

namespace numberinput::fcitx5_testing {
namespace {

using testing::characterRows;
using testing::codeWithLongFirstWord;
using testing::codeWithMoreThan;
using testing::firstPage;
using testing::nonEmpty;

// Format bits of a preedit segment.
constexpr int kUnderline = 1 << 3;
constexpr int kDontCommit = 1 << 5;

std::vector<std::string> numberLabels(size_t count) {
  std::vector<std::string> labels;
  for (size_t i = 1; i <= count; ++i) labels.push_back(std::to_string(i) + ". ");
  return labels;
}

struct Start {
  std::map<std::string, std::string> defaults;
  std::string resourceDir = NUMBERINPUT_RESOURCE_DIR;
  uint64_t capabilities = kToolkit;
  std::string words;  // the user's word list
};

class Fcitx5Dbus : public Fcitx5DaemonTest {
 protected:
  // The daemons, and a first context focused with numberinput chosen.
  DbusContext& start(const Start& how = {}) {
    PrivateFcitx::Setup setup;
    if (!how.defaults.empty()) setup.defaults = FileUserDefaults::serialize(how.defaults);
    setup.resourceDir = how.resourceDir;
    setup.words = how.words;
    startDaemon(setup);
    return open("first", how.capabilities);
  }
};

TEST_F(Fcitx5Dbus, CodeShowsUnderlinedPreeditAndTheFirstPageVertically) {
  DbusContext& context = start();
  std::vector<std::string> rows = characterRows(2512);
  ASSERT_FALSE(rows.empty());
  ASSERT_EQ(rows.front(), "中");

  EXPECT_EQ(context.type("2512"), 4);
  EXPECT_EQ(context.preedit.text, "2512");
  EXPECT_EQ(context.preedit.cursor, 4);
  ASSERT_EQ(context.preedit.formats.size(), 1u);
  EXPECT_EQ(context.preedit.formats[0] & kUnderline, kUnderline);
  EXPECT_EQ(context.panel.candidates, firstPage(rows));
  EXPECT_EQ(context.panel.labels, numberLabels(context.panel.candidates.size()));
  EXPECT_EQ(context.panel.layout, 1);
  EXPECT_EQ(context.panel.cursor, 0);
  EXPECT_TRUE(context.commits.empty());
}

// Each case ends its composition, so one context runs them in turn.
TEST_F(Fcitx5Dbus, SpaceCommaDigitAndReturnCommit) {
  Start how;
  how.words = testing::kCaseWords;
  DbusContext& context = start(how);
  // Typing over D-Bus returns once the addon has answered each key and its signals are in.
  testing::expectCommitCases(
      characterRows(testing::kCaseCode), [&](const std::string& keys, testing::Outcome) {
        context.commits.clear();
        context.type(keys);
        return testing::Shown{context.commits, context.preedit.text, !context.preedit.text.empty(),
                              context.panel.candidates};
      });
}

TEST_F(Fcitx5Dbus, PanelButtonsTurnThePageAndAClickCommitsTheFullWord) {
  const long long code = codeWithMoreThan(10);
  ASSERT_GT(code, 0);
  std::vector<std::string> rows = characterRows(code);
  DbusContext& context = start();
  context.type(std::to_string(code));
  ASSERT_EQ(context.panel.candidates, firstPage(rows));
  EXPECT_FALSE(context.panel.hasPrev);
  EXPECT_TRUE(context.panel.hasNext);

  // The panel's own actions are answered before their display is sent.
  context.nextPage();
  EXPECT_TRUE(waitFor([&] { return context.panel.candidates == firstPage(rows, 1); }));
  EXPECT_TRUE(context.panel.hasPrev);
  context.prevPage();
  EXPECT_TRUE(waitFor([&] { return context.panel.candidates == firstPage(rows); }));
  context.nextPage();
  ASSERT_TRUE(waitFor([&] { return context.panel.candidates == firstPage(rows, 1); }));
  context.selectCandidate(1);
  EXPECT_TRUE(waitFor([&] { return !context.commits.empty(); }));
  EXPECT_EQ(context.commits, std::vector<std::string>{rows[10]});
  EXPECT_TRUE(waitFor([&] { return context.panel.candidates.empty(); }));
  EXPECT_EQ(context.preedit.text, "");
}

TEST_F(Fcitx5Dbus, HorizontalPanelShortensLongWordsAndAClickCommitsThemWhole) {
  auto [code, word] = codeWithLongFirstWord();
  ASSERT_FALSE(code.empty()) << "no code with a long first word in the tables";
  Start how;
  how.defaults = {{"switchHorizontal", "横排"}};
  DbusContext& context = start(how);
  context.type(code + ".");
  ASSERT_FALSE(context.panel.candidates.empty());
  const char* third = g_utf8_offset_to_pointer(word.c_str(), 3);
  EXPECT_EQ(context.panel.candidates[0], std::string(word.c_str(), third) + "...");
  EXPECT_EQ(context.panel.layout, 2);
  context.selectCandidate(0);
  EXPECT_TRUE(waitFor([&] { return !context.commits.empty(); }));
  EXPECT_EQ(context.commits, std::vector<std::string>{word});
}

TEST_F(Fcitx5Dbus, ContextsKeepSeparateCompositions) {
  DbusContext& a = start();
  a.type("25");
  ASSERT_EQ(a.preedit.text, "25");
  // The application's focus moves to another of its fields.
  a.focusOut();
  // The panel follows once the daemon flushes its display, after the reply.
  EXPECT_TRUE(waitFor([&] { return a.preedit.text.empty() && a.panel.candidates.empty(); }));
  EXPECT_TRUE(a.commits.empty());

  DbusContext& b = open("second");
  EXPECT_EQ(b.type("1"), 1);
  EXPECT_EQ(b.preedit.text, "1");
  b.key(FcitxKey_Return);
  EXPECT_EQ(b.commits, std::vector<std::string>{"1"});
  EXPECT_TRUE(a.commits.empty());
  for (const std::string& text : b.preeditHistory) EXPECT_EQ(text.find('2'), std::string::npos);

  b.focusOut();
  a.focusIn();
  a.type("3");
  EXPECT_EQ(a.preedit.text, "3");
  EXPECT_TRUE(a.commits.empty());
  EXPECT_EQ(b.commits, std::vector<std::string>{"1"});
}

// A client without ClientUnfocusCommit leaves the commit on focus-out to the framework; a
// code is not text and must not be committed.
TEST_F(Fcitx5Dbus, FocusOutCommitsNoCodeEvenForClientsThatLeaveItToTheFramework) {
  DbusContext& context = start();
  context.type("2512");
  ASSERT_EQ(context.preedit.text, "2512");
  ASSERT_EQ(context.preedit.formats.size(), 1u);
  EXPECT_EQ(context.preedit.formats[0] & kDontCommit, kDontCommit);
  context.focusOut();
  EXPECT_TRUE(waitFor([&] { return context.preedit.text.empty(); }));
  EXPECT_TRUE(context.commits.empty());
}

TEST_F(Fcitx5Dbus, KeysTheEngineDoesNotWantReachTheApplication) {
  DbusContext& context = start();
  testing::expectKeysPassedWhenIdle(context);

  context.type("25");
  ASSERT_EQ(context.preedit.text, "25");
  EXPECT_FALSE(context.release('3'));
  EXPECT_TRUE(context.press('c', kControl));
  EXPECT_TRUE(context.press(FcitxKey_Escape));
  EXPECT_TRUE(context.key(FcitxKey_KP_1, kNumLock));
  EXPECT_TRUE(context.key(FcitxKey_KP_2, kNumLock));
  EXPECT_EQ(context.preedit.text, "2512");
  EXPECT_TRUE(context.key(FcitxKey_KP_Enter));
  EXPECT_EQ(context.commits, std::vector<std::string>{"2512"});
  for (const std::string& text : context.preeditHistory) {
    EXPECT_TRUE(text.empty() || std::string("2512").rfind(text, 0) == 0) << text;
  }
}

// The daemon's own lone-Shift switch to the keyboard layout is the direct mode: the code's
// digits reach the application, digits are then the application's, and Shift again comes back.
TEST_F(Fcitx5Dbus, LoneShiftSwitchesToTheKeyboardAndCommitsTheCodesDigits) {
  DbusContext& context = start();
  context.type("25");
  ASSERT_EQ(context.preedit.text, "25");
  context.press(FcitxKey_Shift_L);
  context.release(FcitxKey_Shift_L, kShift);
  EXPECT_TRUE(waitFor([&] { return daemon_->currentInputMethod() == "keyboard-us"; }));
  EXPECT_EQ(context.commits, std::vector<std::string>{"25"});
  EXPECT_TRUE(waitFor([&] { return context.preedit.text.empty(); }));
  EXPECT_FALSE(context.key('3'));
  context.press(FcitxKey_Shift_L);
  context.release(FcitxKey_Shift_L, kShift);
  EXPECT_TRUE(waitFor([&] { return daemon_->currentInputMethod() == "numberinput"; }));
  EXPECT_EQ(context.type("1"), 1);
  EXPECT_EQ(context.preedit.text, "1");
  EXPECT_EQ(context.commits, std::vector<std::string>{"25"});
}

TEST_F(Fcitx5Dbus, PasswordFieldGetsItsDigitsUntouched) {
  DbusContext& context = start();
  context.setCapability(kToolkit | kPassword);
  EXPECT_EQ(context.type("2512"), 0);
  EXPECT_FALSE(context.press(FcitxKey_Return));
  EXPECT_TRUE(nonEmpty(context.preeditHistory).empty());
  EXPECT_TRUE(context.panel.candidates.empty());
  EXPECT_EQ(addonLog().find("2512"), std::string::npos);

  // Back in a plain field the same keys compose.
  context.setCapability(kToolkit);
  context.focusOut();
  context.focusIn();
  std::string error;
  ASSERT_TRUE(daemon_->setCurrentInputMethod("numberinput", &error)) << error;
  EXPECT_EQ(context.type("1"), 1);
  EXPECT_EQ(context.preedit.text, "1");
}

TEST_F(Fcitx5Dbus, ClientResetEndsTheComposition) {
  DbusContext& context = start();
  context.type("25");
  ASSERT_EQ(context.preedit.text, "25");
  context.reset();
  EXPECT_TRUE(
      waitFor([&] { return context.preedit.text.empty() && context.panel.candidates.empty(); }));
  context.type("1");
  EXPECT_EQ(context.preedit.text, "1");
  EXPECT_TRUE(context.commits.empty());
}

// A terminal draws no preedit: the code comes inside the input panel it is sent.
TEST_F(Fcitx5Dbus, ClientWithoutPreeditGetsTheCodeInThePanel) {
  Start how;
  how.capabilities = kClientSideInputPanel;
  DbusContext& context = start(how);
  context.type("2512");
  EXPECT_TRUE(nonEmpty(context.preeditHistory).empty());
  EXPECT_EQ(context.panel.preedit, "2512");
  EXPECT_FALSE(context.panel.candidates.empty());
  context.key(FcitxKey_space);
  EXPECT_EQ(context.commits, std::vector<std::string>{"中"});
}

TEST_F(Fcitx5Dbus, WithoutCodeTablesTheTypedDigitsAreTheCandidate) {
  char folder[] = "/tmp/numberinput-no-tables-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  Start how;
  how.resourceDir = folder;
  DbusContext& context = start(how);
  context.type("2512");
  EXPECT_EQ(context.panel.candidates, std::vector<std::string>{"2512"});
  context.key(FcitxKey_space);
  EXPECT_EQ(context.commits, std::vector<std::string>{"2512"});
  // The warning is in the daemon's own log, as Fcitx5 shows its addons' warnings.
  EXPECT_NE(readText(daemon_->daemonLog()).find("code tables missing"), std::string::npos);
  rmdir(folder);
}

TEST_F(Fcitx5Dbus, StoppingLeavesNothingBehind) {
  DbusContext& context = start();
  context.type("1");
  ASSERT_EQ(context.preedit.text, "1");
  const pid_t fcitx = daemon_->daemonPid();
  const pid_t bus = daemon_->busPid();
  const std::filesystem::path folder = daemon_->runDir();
  ASSERT_TRUE(processAlive(fcitx));
  ASSERT_TRUE(processAlive(bus));
  contexts_.clear();
  // A clean stop, not a kill.
  EXPECT_TRUE(daemon_->stop());
  EXPECT_FALSE(processAlive(fcitx));
  EXPECT_FALSE(processAlive(bus));
  daemon_.reset();
  EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
}  // namespace numberinput::fcitx5_testing
