// The numberinput addon inside a Fcitx5 instance of the test process, with Fcitx5's own test
// modules: contexts of the test frontend, keys through the framework, and what the user would
// see read from the contexts' input panels. The key scripts run beside the engine itself
// (through the test doubles, on the same tables), so every step must show what the engine
// decided, and a few well-known results are checked as they stand.
#include <fcitx-utils/keysym.h>
#include <fcitx/action.h>
#include <fcitx/event.h>
#include <fcitx/inputpanel.h>
#include <fcitx/statusarea.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "store/database_manager.h"
#include "tests/frontends/fcitx5/test_instance.h"
#include "tests/support/harness.h"
#include "tests/support/main_loop_support.h"
#include "tests/support/table_queries.h"

namespace numberinput::fcitx5_testing {
namespace {

using namespace std::chrono_literals;
using Defaults = std::map<std::string, std::string>;
namespace fs = std::filesystem;

constexpr const char* kMenuTitle = "澄溪输入法设置";

using testing::characterRows;
using testing::codeKeepingItsListForOneMoreDigit;
using testing::codeWithMoreThan;
using testing::countLines;
using testing::eventually;
using testing::firstPage;
using testing::twoDigitCodeWithMoreThanOnePage;

// The engine itself, through the test doubles, on the generated tables.
class Reference {
 public:
  explicit Reference(const Defaults& defaults) {
    DirectoryBundle bundle(NUMBERINPUT_RESOURCE_DIR, "org.numberinput.test");
    EXPECT_TRUE(DatabaseManager::getInstance().openDatabase(bundle));
    for (const auto& [key, value] : defaults) engine_.set(key, value);
    engine_.restart();
  }
  ~Reference() { DatabaseManager::getInstance().closeDatabase(); }

  void type(const std::string& step) { engine_.type(step); }
  std::string preedit() const { return engine_.client.markedText; }
  std::vector<std::string> candidates() {
    return engine_.server.panel().visible ? engine_.server.panel().candidates
                                          : std::vector<std::string>{};
  }
  int panelType() { return engine_.server.panel().panelType; }
  const std::vector<std::string>& commits() const { return engine_.client.inserted; }

 private:
  testing::Engine engine_;
};

// A key script cut into its steps, each as the script notation writes it.
std::vector<std::string> stepsOf(const std::string& script) {
  std::vector<std::string> steps;
  for (size_t i = 0; i < script.size();) {
    size_t length = 1;
    if (script[i] == '<') {
      length = script.find('>', i) - i + 1;
    } else {
      unsigned char c = static_cast<unsigned char>(script[i]);
      length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
    }
    steps.push_back(script.substr(i, length));
    i += length;
  }
  return steps;
}

struct ScriptCase {
  std::string name;
  Defaults defaults;
  std::string script;
  // What must be committed as it stands; the engine's own result is checked in any case.
  std::vector<std::string> commits;
  fcitx::CandidateLayoutHint layout = fcitx::CandidateLayoutHint::Vertical;
};

TEST(Fcitx5Addon, KeyScriptsShowWhatTheEngineDecides) {
  std::vector<std::string> rows = characterRows(2512);
  ASSERT_GE(rows.size(), 3u);
  ASSERT_EQ(rows.front(), "中");
  const long long paged = codeWithMoreThan();
  ASSERT_GT(paged, 0) << "no code with more than a page of characters";
  std::vector<std::string> pagedRows = characterRows(paged);
  std::vector<std::string> traditional = characterRows(2512, true);
  ASSERT_FALSE(traditional.empty());
  const std::string code = std::to_string(paged);
  const fcitx::CandidateLayoutHint horizontal = fcitx::CandidateLayoutHint::Horizontal;

  const ScriptCase cases[] = {
      {"Space commits the first", {}, "2512 ", {"中"}},
      {"comma and a digit commit that one", {}, "2512,2", {rows[1]}},
      {"Return commits the digits", {}, "2512<Return>", {"2512"}},
      {"Backspace takes back a stroke", {}, "25134<BS><BS>2 ", {"中"}},
      {"Backspace of the last stroke ends the code", {}, "2<BS>", {}},
      {"a click commits that entry", {}, "2512<Click:3>", {rows[2]}},
      {"= turns the page", {}, code + "= ", {pagedRows[9]}},
      {"- turns it back", {}, code + "==-- ", {pagedRows[0]}},
      {"word mode and back", {}, "251251./ ", {}},
      {"word mode", {}, "251251. ", {}},
      {"associations follow a commit", {{"autoComplete", "1"}}, "2512  ", {}},
      {"a digit after a commit starts a new code", {{"autoComplete", "1"}}, "2512 1<BS>", {"中"}},
      {"numerals", {{"autoChineseDigits", "1"}}, "123,2", {"一百二十三"}},
      {"numerals, financial form", {{"autoChineseDigits", "1"}}, "123,3", {"壹佰贰拾叁"}},
      {"traditional script", {{"switchSimplified", "繁體"}}, "2512 ", {traditional[0]}},
      {"traditional words", {{"switchSimplified", "繁體"}}, "251251. ", {}},
      {"the wildcard stroke", {}, "2612 ", {}},
      {"wildcards anywhere", {}, "6512,2", {}},
      {"Chinese punctuation, idle",
       {{"chinesePunctuation", "1"}},
       ",.?\\",
       {"，", "。", "？", "、"}},
      {"quotes alternate", {{"chinesePunctuation", "1"}}, "\"\"''", {"“", "”", "‘", "’"}},
      {"punctuation keys keep their roles in a code",
       {{"chinesePunctuation", "1"}},
       "2512,2",
       {rows[1]}},
      {"a full stop closes associations",
       {{"chinesePunctuation", "1"}, {"autoComplete", "1"}},
       "2512 .",
       {"中", "。"}},
      {"Esc closes associations", {{"autoComplete", "1"}}, "2512 <Esc>1", {"中"}},
      {"Esc closes associations after a comma", {{"autoComplete", "1"}}, "2512 ,<Esc>1", {"中"}},
      {"Backspace closes associations after a comma",
       {{"autoComplete", "1"}},
       "2512 ,<BS>1",
       {"中"}},
      {"horizontal panel", {{"switchHorizontal", "横排"}}, "2512", {}, horizontal},
      {"horizontal panel shortens long words",
       {{"switchHorizontal", "横排"}},
       "2511.",
       {},
       horizontal},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.script);
    TestInstance fcitx(TestInstance::Setup{c.defaults});
    TestContext& context = fcitx.open("editor", fcitx::CapabilityFlag::Preedit);
    Reference engine(c.defaults);
    for (const std::string& step : stepsOf(c.script)) {
      SCOPED_TRACE("after " + step);
      context.type(step);
      engine.type(step);
      EXPECT_EQ(context.preedit(), engine.preedit());
      EXPECT_EQ(context.candidates(), engine.candidates());
      EXPECT_EQ(context.commits, engine.commits());
      if (context.listShown()) {
        EXPECT_EQ(context.ic().inputPanel().candidateList()->layoutHint(), c.layout);
      }
    }
    if (!c.commits.empty()) {
      EXPECT_EQ(context.commits, c.commits);
    }
  }
}

TEST(Fcitx5Addon, PreeditIsTheClientsWhenItDrawsOneElseThePanels) {
  TestInstance fcitx;
  TestContext& editor = fcitx.open("editor", fcitx::CapabilityFlag::Preedit);
  editor.type("2512");
  const fcitx::Text& client = editor.ic().inputPanel().clientPreedit();
  EXPECT_EQ(client.toString(), "2512");
  EXPECT_EQ(client.cursor(), 4);
  ASSERT_EQ(client.size(), 1u);
  EXPECT_TRUE(client.formatAt(0).test(fcitx::TextFormatFlag::Underline));
  // The framework commits a client's preedit when focus leaves, unless told not to.
  EXPECT_EQ(client.toStringForCommit(), "");
  EXPECT_TRUE(editor.ic().inputPanel().preedit().empty());

  TestContext& terminal = fcitx.open("terminal");
  terminal.type("2512");
  EXPECT_TRUE(terminal.ic().inputPanel().clientPreedit().empty());
  EXPECT_EQ(terminal.ic().inputPanel().preedit().toString(), "2512");
  EXPECT_EQ(terminal.ic().inputPanel().preedit().cursor(), 4);
}

TEST(Fcitx5Addon, CandidateListHoldsTheShownPageWithPageButtons) {
  const long long code = codeWithMoreThan(10);
  ASSERT_GT(code, 0);
  std::vector<std::string> rows = characterRows(code);
  TestInstance fcitx;
  TestContext& context = fcitx.open("editor", fcitx::CapabilityFlag::Preedit);
  context.type(std::to_string(code));

  auto list = context.ic().inputPanel().candidateList();
  ASSERT_TRUE(list);
  EXPECT_EQ(context.candidates(), firstPage(rows));
  EXPECT_EQ(context.labels(), (std::vector<std::string>{"1. ", "2. ", "3. ", "4. ", "5. ", "6. ",
                                                        "7. ", "8. ", "9. "}));
  EXPECT_EQ(list->layoutHint(), fcitx::CandidateLayoutHint::Vertical);
  EXPECT_EQ(list->cursorIndex(), 0);
  auto* pages = list->toPageable();
  ASSERT_NE(pages, nullptr);
  EXPECT_FALSE(pages->hasPrev());
  EXPECT_TRUE(pages->hasNext());
  // Only the pages shown are built: the count is not known yet.
  EXPECT_EQ(pages->totalPages(), -1);

  // The panel's page buttons act as "=" and "-" do.
  pages->next();
  EXPECT_EQ(context.candidates(), firstPage(rows, 1));
  auto second = context.ic().inputPanel().candidateList();
  ASSERT_TRUE(second && second->toPageable());
  EXPECT_TRUE(second->toPageable()->hasPrev());
  EXPECT_EQ(second->toPageable()->currentPage(), 1);
  // To the last page: no next one, and now the count is known.
  int turns = 1;
  while (context.ic().inputPanel().candidateList()->toPageable()->hasNext() && turns < 100) {
    context.ic().inputPanel().candidateList()->toPageable()->next();
    ++turns;
  }
  auto* last = context.ic().inputPanel().candidateList()->toPageable();
  EXPECT_FALSE(last->hasNext());
  EXPECT_TRUE(last->hasPrev());
  EXPECT_EQ(last->currentPage(), turns);
  EXPECT_EQ(last->totalPages(), turns + 1);
  // The list the panel holds shows the last page's entries, fewer than nine or not.
  EXPECT_EQ(context.candidates(), firstPage(rows, static_cast<size_t>(turns)));
  for (; turns > 1; --turns) context.ic().inputPanel().candidateList()->toPageable()->prev();
  context.ic().inputPanel().candidateList()->toPageable()->prev();
  EXPECT_EQ(context.candidates(), firstPage(rows));
  EXPECT_TRUE(context.commits.empty());

  // A click commits that entry of the page shown.
  context.ic().inputPanel().candidateList()->toPageable()->next();
  context.click(1);
  EXPECT_EQ(context.commits, std::vector<std::string>{rows[10]});
  EXPECT_FALSE(context.listShown());
  EXPECT_EQ(context.preedit(), "");
  // A list a panel still holds after the composition ended commits nothing more.
  list->candidate(0).select(&context.ic());
  list->toPageable()->next();
  EXPECT_EQ(context.commits, std::vector<std::string>{rows[10]});
  EXPECT_FALSE(context.listShown());
}

// What the addon asks the framework to update, step by step: each change once, and nothing
// for a page turn past either end or a digit that keeps the list.
TEST(Fcitx5Addon, UpdatesOnlyWhatChanged) {
  // A code of two digits with more than a page, and a code whose list one more digit keeps.
  const long long twoDigits = twoDigitCodeWithMoreThanOnePage();
  ASSERT_GT(twoDigits, 0) << "no code of two digits with more than a page";
  const std::string paged = std::to_string(twoDigits);
  const size_t pages = (characterRows(twoDigits).size() + 8) / 9;
  const auto [keptCode, keptDigit] = codeKeepingItsListForOneMoreDigit();
  const std::string kept = keptCode > 0 ? std::to_string(keptCode * 10 + keptDigit) : "";
  ASSERT_FALSE(kept.empty()) << "no code whose list one more digit keeps";
  TestInstance fcitx;
  TestContext& context = fcitx.open("editor", fcitx::CapabilityFlag::Preedit);
  std::vector<std::string> events;
  auto watch = [&](fcitx::EventType type, const char* name) {
    return fcitx.instance().watchEvent(
        type, fcitx::EventWatcherPhase::PreInputMethod, [&events, &context, name](fcitx::Event& e) {
          if (static_cast<fcitx::InputContextEvent&>(e).inputContext() != &context.ic()) return;
          if (e.type() == fcitx::EventType::InputContextUpdateUI &&
              static_cast<fcitx::InputContextUpdateUIEvent&>(e).component() !=
                  fcitx::UserInterfaceComponent::InputPanel) {
            events.emplace_back("status area");
            return;
          }
          events.emplace_back(name);
        });
  };
  auto preeditWatch = watch(fcitx::EventType::InputContextUpdatePreedit, "preedit");
  auto panelWatch = watch(fcitx::EventType::InputContextUpdateUI, "panel");
  auto commitWatch = watch(fcitx::EventType::InputContextCommitString, "commit");
  // The framework redraws the panel itself when the input method first takes a key.
  context.type("1<BS>");

  struct Step {
    std::string script;
    std::vector<std::string> events;
  };
  // The preedit, then the panel drawn once for the key.
  const std::vector<std::string> digit{"preedit", "panel"};
  std::vector<Step> steps{{paged.substr(0, 1), digit}, {paged.substr(1), digit}};
  // A page turn redraws the list, not the preedit; past either end, nothing.
  for (size_t page = 1; page < pages; ++page) steps.push_back({"=", {"panel"}});
  steps.push_back({"=", {}});
  for (size_t page = 1; page < pages; ++page) steps.push_back({"-", {"panel"}});
  steps.push_back({"-", {}});
  steps.push_back({"<BS><BS>", {"preedit", "panel", "preedit", "panel"}});
  steps.push_back({"<BS>", {}});  // nothing composed: the application's
  std::vector<std::string> code;
  for (size_t i = 1; i < kept.size(); ++i) code.insert(code.end(), digit.begin(), digit.end());
  steps.push_back({kept.substr(0, kept.size() - 1), code});
  // The same list: the client draws the preedit, the input panel is unchanged.
  steps.push_back({kept.substr(kept.size() - 1), {"preedit"}});
  steps.push_back({" ", {"preedit", "commit", "panel"}});
  for (const Step& step : steps) {
    SCOPED_TRACE(step.script);
    events.clear();
    context.type(step.script);
    EXPECT_EQ(events, step.events);
  }
  EXPECT_EQ(context.commits, std::vector<std::string>{characterRows(std::stoll(kept))[0]});
}

TEST(Fcitx5Addon, ContextsKeepSeparateCompositions) {
  TestInstance fcitx;
  TestContext& a = fcitx.open("first", fcitx::CapabilityFlag::Preedit);
  a.type("25");
  ASSERT_EQ(a.preedit(), "25");

  TestContext& b = fcitx.open("second", fcitx::CapabilityFlag::Preedit);
  // Leaving a dropped its code: nothing of it stays shown there or follows into b.
  EXPECT_EQ(a.preedit(), "");
  EXPECT_FALSE(a.listShown());
  EXPECT_EQ(b.preedit(), "");
  b.type("1<Return>");
  EXPECT_EQ(b.commits, std::vector<std::string>{"1"});
  EXPECT_TRUE(a.commits.empty());

  a.focusIn();
  fcitx.setInputMethod(a, "numberinput");
  a.type("3");
  EXPECT_EQ(a.preedit(), "3");
  EXPECT_EQ(b.commits, std::vector<std::string>{"1"});
  // One controller per context, made at its first activation.
  EXPECT_EQ(countLines(fcitx.log(), "init"), 2u);
}

TEST(Fcitx5Addon, ContextsThatNeverUseTheInputMethodGetNoController) {
  TestInstance fcitx;
  TestContext& first = fcitx.open("first", fcitx::CapabilityFlag::Preedit, "keyboard-us");
  fcitx.open("second", fcitx::CapabilityFlag::Preedit, "keyboard-us");
  first.focusIn();
  EXPECT_FALSE(first.key(fcitx::Key(FcitxKey_2)));
  EXPECT_EQ(countLines(fcitx.log(), "init"), 0u);
  fcitx.setInputMethod(first, "numberinput");
  EXPECT_TRUE(first.key(fcitx::Key(FcitxKey_2)));
  EXPECT_EQ(countLines(fcitx.log(), "init"), 1u);
}

// Focus leaving, or another input method chosen, drops the code without committing it; the
// input method chosen again starts afresh.
TEST(Fcitx5Addon, DeactivationDropsTheCodeUncommitted) {
  TestInstance fcitx;
  TestContext& context = fcitx.open("editor", fcitx::CapabilityFlag::Preedit);
  context.type("25");
  context.focusOut();
  EXPECT_TRUE(context.commits.empty());
  EXPECT_EQ(context.preedit(), "");
  EXPECT_FALSE(context.listShown());
  context.focusIn();
  EXPECT_EQ(fcitx.inputMethod(context), "numberinput");
  context.type("1");
  EXPECT_EQ(context.preedit(), "1");

  fcitx.setInputMethod(context, "keyboard-us");
  EXPECT_TRUE(context.commits.empty());
  EXPECT_EQ(context.preedit(), "");
  EXPECT_FALSE(context.listShown());
  EXPECT_FALSE(context.key(fcitx::Key(FcitxKey_2)));
  EXPECT_TRUE(context.ic().statusArea().actions(fcitx::StatusGroup::InputMethod).empty());

  fcitx.setInputMethod(context, "numberinput");
  context.type("3 ");
  EXPECT_EQ(context.commits, characterRows(3).empty()
                                 ? std::vector<std::string>{}
                                 : std::vector<std::string>{characterRows(3)[0]});
}

void loneShift(TestContext& context, fcitx::KeySym shift) {
  context.press(fcitx::Key(shift));
  context.release(fcitx::Key(shift, fcitx::KeyState::Shift));
}

// A lone Shift is Fcitx5's own switch to the keyboard layout, which is the direct mode here: a
// code in progress goes in as its digits, and the layout gives every key to the application.
// The engine's own mode is never switched, so a Shift that Fcitx5 leaves alone (the right one
// by default) changes nothing, and no second mode action is in the status area.
TEST(Fcitx5Addon, LoneShiftIsTheDirectModeAndCommitsTheCodesDigits) {
  TestInstance fcitx;
  TestContext& context = fcitx.open("editor", fcitx::CapabilityFlag::Preedit);
  context.type("25");
  ASSERT_EQ(context.preedit(), "25");
  loneShift(context, FcitxKey_Shift_L);
  EXPECT_EQ(fcitx.inputMethod(context), "keyboard-us");
  EXPECT_EQ(context.commits, std::vector<std::string>{"25"});
  EXPECT_EQ(context.preedit(), "");
  EXPECT_FALSE(context.listShown());
  EXPECT_FALSE(context.key(fcitx::Key(FcitxKey_3)));
  EXPECT_FALSE(context.key(fcitx::Key(FcitxKey_comma)));
  // And back, with nothing left of the code.
  loneShift(context, FcitxKey_Shift_L);
  EXPECT_EQ(fcitx.inputMethod(context), "numberinput");
  EXPECT_EQ(context.ic().statusArea().actions(fcitx::StatusGroup::InputMethod).size(), 1u);
  context.type("1");
  EXPECT_EQ(context.preedit(), "1");

  // Shift held for a capital is no switch: the code stays. (Fcitx5 keeps the left Shift's
  // press from the engine and gives it to the application.)
  context.press(fcitx::Key(FcitxKey_Shift_L));
  EXPECT_TRUE(context.key(fcitx::Key(FcitxKey_A, fcitx::KeyState::Shift)));
  context.release(fcitx::Key(FcitxKey_Shift_L, fcitx::KeyState::Shift));
  EXPECT_EQ(fcitx.inputMethod(context), "numberinput");
  EXPECT_EQ(context.preedit(), "1");

  // The right Shift alone: Fcitx5 does not claim it and the engine's mode stays.
  loneShift(context, FcitxKey_Shift_R);
  EXPECT_EQ(fcitx.inputMethod(context), "numberinput");
  EXPECT_EQ(context.preedit(), "1");
  context.type("<BS>");
  loneShift(context, FcitxKey_Shift_R);
  EXPECT_TRUE(context.key(fcitx::Key(FcitxKey_2)));
  EXPECT_EQ(context.preedit(), "2");
  EXPECT_EQ(context.commits, std::vector<std::string>{"25"});
}

// Associations are no code: switching closes them and commits nothing more.
TEST(Fcitx5Addon, LoneShiftClosesAssociationsWithoutCommitting) {
  TestInstance fcitx(TestInstance::Setup{{{"autoComplete", "1"}}});
  TestContext& context = fcitx.open("editor", fcitx::CapabilityFlag::Preedit);
  context.type("2512 ,");
  ASSERT_TRUE(context.listShown());
  loneShift(context, FcitxKey_Shift_L);
  EXPECT_EQ(fcitx.inputMethod(context), "keyboard-us");
  EXPECT_EQ(context.commits, std::vector<std::string>{"中"});
  EXPECT_FALSE(context.listShown());
  loneShift(context, FcitxKey_Shift_L);
  context.type("3");
  EXPECT_EQ(context.preedit(), "3");
  EXPECT_EQ(context.commits, std::vector<std::string>{"中"});
}

TEST(Fcitx5Addon, ClientResetEndsTheComposition) {
  TestInstance fcitx;
  TestContext& context = fcitx.open("editor", fcitx::CapabilityFlag::Preedit);
  context.type("25");
  context.ic().reset();
  EXPECT_EQ(context.preedit(), "");
  EXPECT_FALSE(context.listShown());
  context.type("1");
  EXPECT_EQ(context.preedit(), "1");
  EXPECT_TRUE(context.commits.empty());
}

TEST(Fcitx5Addon, KeysTheEngineDoesNotWantReachTheApplication) {
  TestInstance fcitx;
  TestContext& context = fcitx.open("editor", fcitx::CapabilityFlag::Preedit);
  using fcitx::Key;
  using fcitx::KeyState;
  struct Case {
    const char* name;
    Key key;
  };
  // Idle: nothing is composed, so none of these is the engine's.
  const Case idle[] = {
      {"=", Key(FcitxKey_equal)},
      {"-", Key(FcitxKey_minus)},
      {",", Key(FcitxKey_comma)},
      {"space", Key(FcitxKey_space)},
      {"Return", Key(FcitxKey_Return)},
      {"BackSpace", Key(FcitxKey_BackSpace)},
      {"Escape", Key(FcitxKey_Escape)},
      {"Ctrl-c", Key(FcitxKey_c, KeyState::Ctrl)},
      {"Ctrl-1", Key(FcitxKey_1, KeyState::Ctrl)},
      {"Alt-2", Key(FcitxKey_2, KeyState::Alt)},
      {"Super-3", Key(FcitxKey_3, KeyState::Super)},
      {"a letter", Key(FcitxKey_a)},
      {"no key symbol", Key(FcitxKey_None)},
  };
  for (const Case& c : idle) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(context.press(c.key));
    EXPECT_FALSE(context.release(c.key));
  }
  EXPECT_FALSE(context.release(Key(FcitxKey_2)));
  EXPECT_EQ(context.preedit(), "");

  // Composing: releases still pass; shortcuts and other keys are swallowed.
  context.type("25");
  EXPECT_FALSE(context.release(Key(FcitxKey_3)));
  EXPECT_FALSE(context.release(Key(FcitxKey_space)));
  EXPECT_TRUE(context.press(Key(FcitxKey_c, KeyState::Ctrl)));
  EXPECT_TRUE(context.press(Key(FcitxKey_Escape)));
  EXPECT_TRUE(context.press(Key(FcitxKey_a)));
  // Keypad digits and digits of other scripts are strokes too.
  EXPECT_TRUE(context.key(Key(FcitxKey_KP_1, KeyState::NumLock)));
  EXPECT_TRUE(context.key(Key(fcitx::Key::keySymFromUnicode(0x0662))));  // Arabic-Indic 2
  EXPECT_EQ(context.preedit(), "2512");
  EXPECT_TRUE(context.key(Key(FcitxKey_KP_Enter)));
  EXPECT_EQ(context.commits, std::vector<std::string>{"2512"});
}

TEST(Fcitx5Addon, PasswordContextsPassTheirDigits) {
  TestInstance fcitx;
  TestContext& login = fcitx.open("login", fcitx::CapabilityFlags{fcitx::CapabilityFlag::Preedit,
                                                                  fcitx::CapabilityFlag::Password});
  EXPECT_EQ(login.type("2512"), std::vector<bool>(4, false));
  EXPECT_FALSE(login.key(fcitx::Key(FcitxKey_Return)));
  EXPECT_EQ(login.preedit(), "");
  EXPECT_TRUE(login.commits.empty());
  // Nothing of what was typed there is in the diagnostics.
  EXPECT_EQ(fcitx.log().find("2512"), std::string::npos);

  // A field that turns into a password field drops the code in progress.
  TestContext& field = fcitx.open("form", fcitx::CapabilityFlag::Preedit);
  field.type("25");
  ASSERT_EQ(field.preedit(), "25");
  field.ic().setCapabilityFlags(
      fcitx::CapabilityFlags{fcitx::CapabilityFlag::Preedit, fcitx::CapabilityFlag::Password});
  EXPECT_EQ(field.preedit(), "");
  EXPECT_FALSE(field.listShown());
  EXPECT_FALSE(field.key(fcitx::Key(FcitxKey_1)));
  EXPECT_TRUE(field.commits.empty());
}

// With learning on, an entry chosen from a code's list comes first the next time, kept in the
// user's data folder; a sensitive field (private browsing) types as usual and teaches nothing.
TEST(Fcitx5Addon, LearningPutsTheChosenEntryFirstExceptFromSensitiveFields) {
  std::vector<std::string> rows = characterRows(2512);
  ASSERT_GE(rows.size(), 3u);
  TestInstance fcitx(TestInstance::Setup{{{"learning", "1"}}});
  const fs::path learned = fcitx.dir() / "data" / "numberinput" / "learned.db";

  TestContext& hidden = fcitx.open(
      "private",
      fcitx::CapabilityFlags{fcitx::CapabilityFlag::Preedit, fcitx::CapabilityFlag::Sensitive});
  EXPECT_EQ(hidden.type("2512,3"), std::vector<bool>(6, true));
  EXPECT_EQ(hidden.commits, std::vector<std::string>{rows[2]});
  hidden.type("2512");
  ASSERT_FALSE(hidden.candidates().empty());
  EXPECT_EQ(hidden.candidates()[0], rows[0]);
  EXPECT_EQ(fcitx.log().find("2512"), std::string::npos);

  TestContext& editor = fcitx.open("editor", fcitx::CapabilityFlag::Preedit);
  editor.type("2512");
  ASSERT_FALSE(editor.candidates().empty());
  EXPECT_EQ(editor.candidates()[0], rows[0]);
  editor.type(",3");
  EXPECT_EQ(editor.commits, std::vector<std::string>{rows[2]});
  editor.type("2512");
  ASSERT_GE(editor.candidates().size(), 2u);
  EXPECT_EQ(editor.candidates()[0], rows[2]);
  EXPECT_EQ(editor.candidates()[1], rows[0]);
  EXPECT_TRUE(fs::exists(learned));
}

TEST(Fcitx5Addon, StatusActionStartsTheSettingsProgramOncePerClick) {
  TestInstance fcitx;
  TestContext& context = fcitx.open("editor", fcitx::CapabilityFlag::Preedit);
  std::vector<fcitx::Action*> actions =
      context.ic().statusArea().actions(fcitx::StatusGroup::InputMethod);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0]->shortText(&context.ic()), kMenuTitle);
  EXPECT_TRUE(fcitx.settingsStarts().empty());

  actions[0]->activate(&context.ic());
  const std::string expected = std::string("--resources ") + NUMBERINPUT_RESOURCE_DIR;
  ASSERT_TRUE(eventually([&] { return fcitx.settingsStarts().size() == 1; }));
  EXPECT_EQ(fcitx.settingsStarts()[0], expected);
  // The second click starts it again: the program itself brings its open window forward.
  actions[0]->activate(&context.ic());
  ASSERT_TRUE(eventually([&] { return fcitx.settingsStarts().size() == 2; }));
  EXPECT_EQ(fcitx.settingsStarts()[1], expected);
  // Nothing more than one start per click, and the engine goes on.
  context.type("2512 ");
  EXPECT_EQ(context.commits, std::vector<std::string>{"中"});
  EXPECT_EQ(fcitx.settingsStarts().size(), 2u);
  EXPECT_EQ(countLines(fcitx.log(), "openSettings"), 2u);
}

TEST(Fcitx5Addon, MissingSettingsProgramIsReportedAndTheEngineGoesOn) {
  TestInstance fcitx;
  setenv("NUMBERINPUT_SETTINGS", (fcitx.dir() / "no-such-program").c_str(), 1);
  TestContext& context = fcitx.open("editor", fcitx::CapabilityFlag::Preedit);
  auto actions = context.ic().statusArea().actions(fcitx::StatusGroup::InputMethod);
  ASSERT_EQ(actions.size(), 1u);
  actions[0]->activate(&context.ic());
  EXPECT_NE(fcitx.log().find("settings program"), std::string::npos);
  context.type("2512 ");
  EXPECT_EQ(context.commits, std::vector<std::string>{"中"});
}

// The settings program writes the defaults file from its own process; a context sees the
// change when it is next activated, not in the middle of its composition.
TEST(Fcitx5Addon, SettingsChangedElsewhereTakeEffectAtTheNextActivation) {
  TestInstance fcitx;
  TestContext& context = fcitx.open("editor", fcitx::CapabilityFlag::Preedit);
  context.type("25");
  fcitx.writeDefaults({{"switchSimplified", "简体"}, {"switchHorizontal", "横排"}});
  context.type("1");
  ASSERT_TRUE(context.listShown());
  EXPECT_EQ(context.ic().inputPanel().candidateList()->layoutHint(),
            fcitx::CandidateLayoutHint::Vertical);
  context.focusOut();
  context.focusIn();
  context.type("251");
  ASSERT_TRUE(context.listShown());
  EXPECT_EQ(context.ic().inputPanel().candidateList()->layoutHint(),
            fcitx::CandidateLayoutHint::Horizontal);
}

// The hint is a segment of its own after the candidate's text, marked not to be committed.
TEST(Fcitx5Addon, StrokeHintsReachThePanelAsASegmentBesideTheText) {
  TestInstance::Setup setup;
  setup.defaults = {{"strokeHints", "1"}};
  TestInstance fcitx(setup);
  TestContext& context = fcitx.open("editor", fcitx::CapabilityFlag::Preedit);
  context.type("25");
  ASSERT_TRUE(context.listShown());
  EXPECT_EQ(context.preedit(), "丨乙");
  auto list = context.ic().inputPanel().candidateList();
  int index = -1;
  for (int i = 0; i < list->size(); ++i) {
    if (list->candidate(i).text().stringAt(0) == "里") index = i;
  }
  ASSERT_GE(index, 0) << ::testing::PrintToString(context.candidates());
  const fcitx::Text& text = list->candidate(index).text();
  ASSERT_EQ(text.size(), 2u);
  EXPECT_EQ(text.stringAt(1), "〔一\u2005一丨一〕");  // 里 is 251121
  EXPECT_TRUE(text.formatAt(1).test(fcitx::TextFormatFlag::DontCommit));
  EXPECT_FALSE(text.formatAt(0).test(fcitx::TextFormatFlag::DontCommit));
  context.click(index);
  EXPECT_EQ(context.commits, std::vector<std::string>{"里"});
}

TEST(Fcitx5Addon, WithoutCodeTablesTheTypedDigitsAreTheCandidate) {
  testing::TempDir empty;
  TestInstance::Setup setup;
  setup.resourceDir = empty.path().string();
  TestInstance fcitx(setup);
  TestContext& context = fcitx.open("editor", fcitx::CapabilityFlag::Preedit);
  context.type("2512");
  EXPECT_EQ(context.candidates(), std::vector<std::string>{"2512"});
  context.type(" ");
  EXPECT_EQ(context.commits, std::vector<std::string>{"2512"});
  EXPECT_NE(fcitx.log().find("code tables missing"), std::string::npos);
}

}  // namespace
}  // namespace numberinput::fcitx5_testing
