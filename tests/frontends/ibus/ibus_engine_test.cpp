// numberinput-ibus under a private ibus-daemon, on the generated code tables: the daemon
// spawns the build-tree engine from the component file, and a libibus client types into it.
// Typing and committing, the panel, contexts, keys left to the application, private fields.
#include "tests/frontends/ibus/engine_fixture.h"
#include "tests/support/key_mapping_cases.h"
#include "tests/support/key_script_cases.h"

namespace numberinput::ibus_testing {
namespace {

TEST_F(IbusEngineTest, CodeShowsUnderlinedPreeditAndTheFirstPageVertically) {
  TestContext& context = start();
  std::vector<std::string> rows = characterRows(2512);
  ASSERT_FALSE(rows.empty());
  ASSERT_EQ(rows.front(), "中");

  EXPECT_EQ(context.type("2512"), 4);
  ASSERT_TRUE(waitFor([&] { return context.preedit.text == "2512" && context.table.visible; }));
  EXPECT_TRUE(context.preedit.visible);
  EXPECT_TRUE(context.preedit.underlined);
  EXPECT_EQ(context.preedit.cursor, 4u);
  EXPECT_EQ(context.table.orientation, IBUS_ORIENTATION_VERTICAL);
  EXPECT_EQ(context.table.candidates, firstPage(rows));
  std::vector<std::string> labels;
  for (size_t i = 1; i <= context.table.candidates.size(); ++i) labels.push_back(std::to_string(i));
  EXPECT_EQ(context.table.labels, labels);
  EXPECT_TRUE(context.commits.empty());
}

// Each case ends its composition, so one context runs them in turn.
TEST_F(IbusEngineTest, SpaceCommaDigitAndReturnCommit) {
  Start how;
  how.words = testing::kCaseWords;
  TestContext& context = start(how);
  // Signals come after the keys are answered: each script waits for its outcome.
  testing::expectCommitCases(
      characterRows(testing::kCaseCode), [&](const std::string& keys, testing::Outcome expected) {
        context.commits.clear();
        context.type(keys);
        waitFor([&] {
          return expected == testing::Outcome::kPanel
                     ? context.table.visible
                     : !context.commits.empty() && !context.table.visible;
        });
        return testing::Shown{
            context.commits, context.preedit.text, context.preedit.visible,
            context.table.visible ? context.table.candidates : std::vector<std::string>{}};
      });
}

TEST_F(IbusEngineTest, PanelClickCommitsTheFullTextOfAShortenedWord) {
  auto [code, word] = codeWithLongFirstWord();
  ASSERT_FALSE(code.empty()) << "no code with a long first word in the tables";
  Start how;
  how.defaults = {{"switchHorizontal", "横排"}};
  how.ownPanel = true;
  TestContext& context = start(how);
  ASSERT_TRUE(panel_->owned);

  context.type(code + ".");
  std::string shortened = firstCharacters(word, 3) + "...";
  ASSERT_TRUE(waitFor([&] {
    return context.table.visible && !context.table.candidates.empty() &&
           context.table.candidates[0] == shortened;
  })) << "word "
      << word << " of code " << code;
  EXPECT_EQ(context.table.orientation, IBUS_ORIENTATION_HORIZONTAL);

  ibus_panel_service_candidate_clicked(panel_->service, 0, 1, 0);
  ASSERT_TRUE(waitFor([&] { return !context.commits.empty(); }));
  EXPECT_EQ(context.commits, std::vector<std::string>{word});
  EXPECT_TRUE(waitFor([&] { return !context.table.visible && !context.preedit.visible; }));
}

TEST_F(IbusEngineTest, PanelPageButtonsTurnThePage) {
  const long long code = codeWithMoreThan();
  ASSERT_GT(code, 0) << "no code with more than nine characters in the tables";
  std::vector<std::string> rows = characterRows(code);
  Start how;
  how.ownPanel = true;
  TestContext& context = start(how);
  ASSERT_TRUE(panel_->owned);
  context.type(std::to_string(code));
  ASSERT_TRUE(waitFor([&] { return context.table.candidates == firstPage(rows); }));

  ibus_panel_service_page_down(panel_->service);
  std::vector<std::string> second(rows.begin() + 9,
                                  rows.begin() + std::min<size_t>(rows.size(), 18));
  EXPECT_TRUE(waitFor([&] { return context.table.candidates == second; }));
  ibus_panel_service_page_up(panel_->service);
  EXPECT_TRUE(waitFor([&] { return context.table.candidates == firstPage(rows); }));
  // The page shown is the one Space picks from.
  ibus_panel_service_page_down(panel_->service);
  ASSERT_TRUE(waitFor([&] { return context.table.candidates == second; }));
  context.key(IBUS_KEY_space);
  ASSERT_TRUE(waitFor([&] { return !context.commits.empty(); }));
  EXPECT_EQ(context.commits, std::vector<std::string>{rows[9]});
}

TEST_F(IbusEngineTest, ContextsKeepSeparateCompositions) {
  TestContext& a = start();
  a.type("25");
  ASSERT_TRUE(waitFor([&] { return a.preedit.text == "25" && a.table.visible; }));

  TestContext& b = open("second");
  // Leaving a drops its code: nothing of it stays shown there or follows into b.
  ASSERT_TRUE(waitFor([&] { return !a.preedit.visible && !a.table.visible; }));
  EXPECT_EQ(b.type("1"), 1);
  ASSERT_TRUE(waitFor([&] { return b.preedit.text == "1"; }));
  b.key(IBUS_KEY_Return);
  ASSERT_TRUE(waitFor([&] { return !b.commits.empty(); }));
  EXPECT_EQ(b.commits, std::vector<std::string>{"1"});
  EXPECT_TRUE(a.commits.empty());
  for (const std::string& text : b.preeditHistory) EXPECT_EQ(text.find('2'), std::string::npos);

  a.focusIn();
  a.type("3");
  ASSERT_TRUE(waitFor([&] { return a.preedit.text == "3"; }));
  EXPECT_TRUE(a.commits.empty());
  EXPECT_EQ(b.commits, std::vector<std::string>{"1"});
  // Back in a, its own controller serves it again: one controller per context, no more.
  EXPECT_EQ(countLines(engineLog(), "init"), 2u);
}

TEST_F(IbusEngineTest, KeysTheEngineDoesNotWantReachTheApplication) {
  TestContext& context = start();
  // Idle: nothing is composed, so none of these is the engine's.
  testing::expectKeysPassedWhenIdle(context);
  // Super as IBus sets it, its own bit beside Mod4.
  EXPECT_FALSE(context.press(IBUS_KEY_3, IBUS_SUPER_MASK | IBUS_MOD4_MASK));

  // Composing: releases still pass; shortcuts and other keys are swallowed.
  context.type("25");
  ASSERT_TRUE(waitFor([&] { return context.preedit.text == "25"; }));
  EXPECT_FALSE(context.release(IBUS_KEY_3));
  EXPECT_FALSE(context.release(IBUS_KEY_space));
  EXPECT_TRUE(context.press(IBUS_KEY_c, IBUS_CONTROL_MASK));
  EXPECT_TRUE(context.press(IBUS_KEY_Escape));
  EXPECT_TRUE(context.press(0xFFFFFF));
  // The keypad's digits are digits.
  EXPECT_TRUE(context.key(IBUS_KEY_KP_1));
  EXPECT_TRUE(context.key(IBUS_KEY_KP_2));
  ASSERT_TRUE(waitFor([&] { return context.preedit.text == "2512"; }));
  EXPECT_TRUE(context.key(IBUS_KEY_KP_Enter));
  ASSERT_TRUE(waitFor([&] { return !context.commits.empty(); }));
  EXPECT_EQ(context.commits, std::vector<std::string>{"2512"});
  // Nothing of the idle keys or the swallowed ones was typed into the code.
  for (const std::string& text : context.preeditHistory) {
    EXPECT_TRUE(text.empty() || std::string("2512").rfind(text, 0) == 0) << text;
  }
}

TEST_F(IbusEngineTest, PasswordAndPinFieldsGetTheirDigitsUntouched) {
  TestContext& context = start();
  for (unsigned purpose : {IBUS_INPUT_PURPOSE_PASSWORD, IBUS_INPUT_PURPOSE_PIN}) {
    SCOPED_TRACE(purpose);
    // Every key the engine handles logs "handleEvent" before it replies.
    const size_t handled = countLines(engineLog(), "handleEvent");
    context.preeditHistory.clear();
    context.setPurpose(purpose);
    EXPECT_EQ(context.type("2512"), 0);
    EXPECT_FALSE(context.press(IBUS_KEY_Return));

    // Back in a plain field the same keys compose: the barrier for what came before.
    context.setPurpose(IBUS_INPUT_PURPOSE_FREE_FORM);
    EXPECT_EQ(context.type("1"), 1);
    ASSERT_TRUE(waitFor([&] { return context.preedit.text == "1"; }));
    EXPECT_EQ(nonEmpty(context.preeditHistory), std::vector<std::string>{"1"});
    EXPECT_TRUE(context.commits.empty());
    // Only the press and release of "1" reached the engine.
    EXPECT_EQ(countLines(engineLog(), "handleEvent"), handled + 2);
    EXPECT_EQ(engineLog().find("2512"), std::string::npos);
    context.key(IBUS_KEY_BackSpace);
    ASSERT_TRUE(waitFor([&] { return context.preedit.text.empty(); }));
  }
}

// A login dialog's field is a password field before it ever has focus.
TEST_F(IbusEngineTest, FieldThatIsPrivateBeforeItsFocusGetsItsDigitsUntouched) {
  TestContext& first = start();
  first.focusOut();
  contexts_.push_back(std::make_unique<TestContext>(daemon_->bus(), "login"));
  TestContext& login = *contexts_.back();
  login.setPurpose(IBUS_INPUT_PURPOSE_PASSWORD);
  login.focusIn();
  EXPECT_EQ(login.type("2512"), 0);
  EXPECT_EQ(engineLog().find("2512"), std::string::npos);

  // Focus returning to the plain field composes again there.
  first.focusIn();
  EXPECT_EQ(first.type("1"), 1);
  ASSERT_TRUE(waitFor([&] { return first.preedit.text == "1"; }));
  EXPECT_TRUE(nonEmpty(login.preeditHistory).empty());
}

// A click in the document makes the client reset: the code typed so far is gone there, so it
// must be gone in the engine too, and never typed as digits. A client that commits preedits
// itself on a click or focus loss (Qt's) is told to clear this one; for the others the daemon
// clears it.
TEST_F(IbusEngineTest, ClientResetOrFocusLossDropsTheCodeAndCommitsNothing) {
  TestContext& context = start();
  TestContext& own = open("commits its preedit itself");
  own.commitPreeditItself();
  own.focusOut();
  for (TestContext* field : {&context, &own}) {
    SCOPED_TRACE(field == &own ? "client commits the preedit" : "daemon commits the preedit");
    field->focusIn();
    field->type("25");
    ASSERT_TRUE(waitFor([&] { return field->preedit.text == "25" && field->table.visible; }));
    if (field == &own) {
      EXPECT_EQ(field->preedit.focusMode, IBUS_ENGINE_PREEDIT_CLEAR);
    }
    ibus_input_context_reset(field->context());
    EXPECT_TRUE(waitFor([&] { return !field->preedit.visible && !field->table.visible; }));
    field->type("1");
    EXPECT_TRUE(waitFor([&] { return field->preedit.text == "1"; }));
    field->focusOut();
    EXPECT_TRUE(waitFor([&] { return !field->preedit.visible; }));
    waitFor([] { return false; }, 100ms);  // anything late would have come
    EXPECT_TRUE(field->commits.empty());
  }
  // Back in the field, nothing of the dropped code is left.
  context.focusIn();
  context.type("2512 ");
  EXPECT_TRUE(waitFor([&] { return context.commits == std::vector<std::string>{"中"}; }));
}

TEST_F(IbusEngineTest, WithoutCodeTablesTheTypedDigitsAreTheCandidate) {
  char folder[] = "/tmp/numberinput-no-tables-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  Start how;
  how.resourceDir = folder;
  TestContext& context = start(how);
  context.type("2512");
  ASSERT_TRUE(waitFor([&] { return context.preedit.text == "2512" && context.table.visible; }));
  EXPECT_EQ(context.table.candidates, std::vector<std::string>{"2512"});
  context.key(IBUS_KEY_space);
  EXPECT_TRUE(waitFor([&] { return context.commits == std::vector<std::string>{"2512"}; }));
  EXPECT_NE(engineLog().find("code tables missing"), std::string::npos);
  rmdir(folder);
}

TEST_F(IbusEngineTest, PrivateFieldDropsACodeInProgress) {
  TestContext& context = start();
  context.type("25");
  ASSERT_TRUE(waitFor([&] { return context.preedit.text == "25" && context.table.visible; }));
  context.setPurpose(IBUS_INPUT_PURPOSE_PASSWORD);
  EXPECT_TRUE(waitFor([&] { return !context.preedit.visible && !context.table.visible; }));
  EXPECT_FALSE(context.press(IBUS_KEY_1));
  EXPECT_TRUE(context.commits.empty());
}

}  // namespace
}  // namespace numberinput::ibus_testing
