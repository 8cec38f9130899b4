// numberinput-ibus under a private ibus-daemon, as ibus_engine_test.cpp: what the client
// receives step by step, wildcards, direct input, punctuation and learning, stroke hints,
// associations, and the engine's end with the daemon.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "tests/frontends/ibus/engine_fixture.h"

namespace numberinput::ibus_testing {
namespace {

// Each step lists every signal the client receives for it, in order: what changed is sent
// once, and nothing that did not change is sent at all.
TEST_F(IbusEngineTest, ClientReceivesOnlyWhatChanged) {
  const long long paged = twoDigitCodeWithMoreThanOnePage();
  ASSERT_GT(paged, 0) << "no code of two digits with more than nine characters";
  const std::string pagedCode = std::to_string(paged);
  const std::string firstDigit = pagedCode.substr(0, 1);
  const std::vector<std::string> pagedRows = characterRows(paged);
  const std::vector<std::string> firstRows = characterRows(paged / 10);
  const std::vector<std::string> two = characterRows(2);
  ASSERT_FALSE(firstRows.empty());
  ASSERT_FALSE(two.empty());
  const auto [kept, keepingDigit] = codeKeepingItsListForOneMoreDigit();
  ASSERT_GT(kept, 0) << "no code whose list one more digit keeps";
  const std::string keptCode = std::to_string(kept);
  const std::vector<std::string> keptRows = characterRows(kept);

  TestContext& context = start();
  ASSERT_TRUE(waitFor([&] { return modeLabel(context) == "中"; }));
  drainEvents();
  const Signal registered = context.signals.back();
  ASSERT_EQ(registered.name, "RegisterProperties");
  // The engine registers its properties last when focus returns.
  auto focusOutAndIn = [&] {
    const size_t from = context.signals.size();
    context.focusOut();
    context.focusIn();
    waitFor([&] {
      return std::find(context.signals.begin() + static_cast<long>(from), context.signals.end(),
                       registered) != context.signals.end();
    });
  };
  // What the daemon sends on its own when focus leaves and returns while nothing is composed.
  size_t idleStart = context.signals.size();
  focusOutAndIn();
  drainEvents();
  const std::vector<Signal> focusOutAndInIdle(
      context.signals.begin() + static_cast<long>(idleStart), context.signals.end());
  ASSERT_FALSE(focusOutAndInIdle.empty());
  ASSERT_EQ(focusOutAndInIdle.back(), registered);

  auto preedit = [](const std::string& text) { return Signal{"UpdatePreeditText", text}; };
  auto table = [](const std::vector<std::string>& rows, size_t first = 0) {
    std::string shown;
    for (size_t i = first; i < std::min(rows.size(), first + 9); ++i) {
      shown += (shown.empty() ? "" : " ") + rows[i];
    }
    return Signal{"UpdateLookupTable", shown};
  };
  const Signal hide{"HideLookupTable", ""};
  auto typing = [&](const std::string& keys) { return [&context, keys] { context.type(keys); }; };
  auto key = [&](unsigned keyval) { return [&context, keyval] { context.key(keyval); }; };

  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<Signal> expected;
  };
  std::vector<Step> steps{
      {"a digit", typing(firstDigit), {preedit(firstDigit), table(firstRows)}},
      {"a digit with a new list",
       typing(pagedCode.substr(1)),
       {preedit(pagedCode), table(pagedRows)}},
  };
  const size_t pages = (pagedRows.size() + 8) / 9;
  for (size_t page = 1; page < pages; ++page) {
    steps.push_back(
        {"page down: the table, not the preedit", typing("="), {table(pagedRows, 9 * page)}});
  }
  steps.push_back({"page down on the last page", typing("="), {}});
  for (size_t page = pages - 1; page-- > 0;) {
    steps.push_back({"page up", typing("-"), {table(pagedRows, 9 * page)}});
  }
  steps.insert(
      steps.end(),
      {
          {"page up on the first page", typing("-"), {}},
          {"Backspace", key(IBUS_KEY_BackSpace), {preedit(firstDigit), table(firstRows)}},
          {"Backspace to empty", key(IBUS_KEY_BackSpace), {hide, preedit("")}},
          {"Backspace with nothing composed", key(IBUS_KEY_BackSpace), {}},
          {"a code", typing(keptCode),
           [&] {
             std::vector<Signal> shown;
             for (size_t length = 1; length <= keptCode.size(); ++length) {
               shown.push_back(preedit(keptCode.substr(0, length)));
               shown.push_back(table(characterRows(std::stoll(keptCode.substr(0, length)))));
             }
             return shown;
           }()},
          {"a digit that keeps the list: the preedit only",
           typing(std::to_string(keepingDigit)),
           {preedit(keptCode + std::to_string(keepingDigit))}},
          {"commit by Space",
           key(IBUS_KEY_space),
           {preedit(""), {"CommitText", keptRows[0]}, hide}},
          {"Shift alone switches the mode",
           [&] { context.key(IBUS_KEY_Shift_L); },
           {{"UpdateProperty", "numberinput.mode=A"}}},
          {"Shift alone switches back",
           [&] { context.key(IBUS_KEY_Shift_L); },
           {{"UpdateProperty", "numberinput.mode=中"}}},
          {"a digit before focus leaves", typing("2"), {preedit("2"), table(two)}},
          // The daemon clears the client itself; the engine adds nothing to that.
          {"focus out and back in", focusOutAndIn, focusOutAndInIdle},
          // What was shown before focus left is shown again: nothing of it is taken as still there.
          {"the same digit after focus returns", typing("2"), {preedit("2"), table(two)}},
          {"a client reset",
           [&] { ibus_input_context_reset(context.context()); },
           {hide, preedit("")}},
          {"the same digit after a reset", typing("2"), {preedit("2"), table(two)}},
          {"Backspace to empty again", key(IBUS_KEY_BackSpace), {hide, preedit("")}},
      });
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const size_t before = context.signals.size();
    step.act();
    // A key's page follows its reply (the engine sends it once idle) and a reset is
    // asynchronous: wait for them.
    waitFor([&] { return context.signals.size() >= before + step.expected.size(); }, 2000ms);
    drainEvents();
    std::vector<Signal> received(context.signals.begin() + static_cast<long>(before),
                                 context.signals.end());
    EXPECT_EQ(received, step.expected);
  }
  EXPECT_EQ(context.commits, std::vector<std::string>{keptRows[0]});
}

TEST_F(IbusEngineTest, WildcardStrokeMergesTheCodesItStandsFor) {
  TestContext& context = start();
  // The heaviest head of the five codes (each code's first row, weight in WT).
  auto top = query(
      "SELECT HZ FROM zimb z WHERE SRM IN (2112, 2212, 2312, 2412, 2512) AND PD = (SELECT "
      "MAX(PD) FROM zimb WHERE SRM = z.SRM) ORDER BY WT DESC LIMIT 1");
  ASSERT_EQ(top.size(), 1u);
  context.type("2612");
  ASSERT_TRUE(waitFor([&] { return context.table.visible && !context.table.candidates.empty(); }));
  EXPECT_EQ(context.preedit.text, "2612");
  EXPECT_EQ(context.table.candidates.front(), top[0][0]);
  context.key(IBUS_KEY_space);
  ASSERT_TRUE(waitFor([&] { return !context.commits.empty(); }));
  EXPECT_EQ(context.commits, std::vector<std::string>{top[0][0]});
}

TEST_F(IbusEngineTest, ShiftAloneSwitchesToDirectInputAndTheModePropertyFollows) {
  TestContext& context = start();
  ASSERT_TRUE(waitFor([&] { return modeLabel(context) == "中"; }));
  context.type("25");
  ASSERT_TRUE(waitFor([&] { return context.preedit.text == "25"; }));
  EXPECT_TRUE(context.press(IBUS_KEY_Shift_L));  // consumed while composing, as before
  EXPECT_FALSE(context.release(IBUS_KEY_Shift_L, IBUS_SHIFT_MASK));
  ASSERT_TRUE(waitFor([&] { return modeLabel(context) == "A"; }));
  EXPECT_EQ(context.commits, std::vector<std::string>{"25"});  // the code, as typed
  EXPECT_EQ(context.type("2,"), 0);                            // the application's
  // Shift with another key between switches nothing.
  context.press(IBUS_KEY_Shift_R);
  context.key(IBUS_KEY_A, IBUS_SHIFT_MASK);
  context.release(IBUS_KEY_Shift_R, IBUS_SHIFT_MASK);
  EXPECT_EQ(modeLabel(context), "A");
  // Kept in another field; the property switches back.
  TestContext& other = open("other");
  ASSERT_TRUE(waitFor([&] { return modeLabel(other) == "A"; }));
  EXPECT_EQ(other.type("2"), 0);
  ibus_input_context_property_activate(other.context(), "numberinput.mode", PROP_STATE_CHECKED);
  ASSERT_TRUE(waitFor([&] { return modeLabel(other) == "中"; }));
  EXPECT_EQ(other.type("2512"), 4);
}

TEST_F(IbusEngineTest, ChinesePunctuationWhenSetAndLearningKeepsItsFile) {
  Start how;
  how.defaults = {{"chinesePunctuation", "1"}, {"learning", "1"}};
  TestContext& context = start(how);
  std::vector<std::string> rows = characterRows(2512);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(context.type(","), 1);
  ASSERT_TRUE(waitFor([&] { return context.commits.size() == 1; }));
  EXPECT_EQ(context.commits[0], "，");
  context.type("2512,2");
  ASSERT_TRUE(waitFor([&] { return context.commits.size() == 2; }));
  EXPECT_EQ(context.commits[1], rows[1]);
  context.type("2512");
  ASSERT_TRUE(waitFor([&] { return context.table.visible && !context.table.candidates.empty(); }));
  EXPECT_EQ(context.table.candidates[0], rows[1]);  // learned
  EXPECT_EQ(context.table.candidates[1], rows[0]);
  struct stat info {};
  std::string learned = (daemon_->runDir() / "data" / "numberinput" / "learned.db").string();
  ASSERT_EQ(stat(learned.c_str(), &info), 0) << learned;
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(IbusEngineTest, StrokeHintsReachThePanelAsAnAnnotationBesideTheText) {
  Start how;
  how.defaults = {{"strokeHints", "1"}};
  TestContext& context = start(how);
  context.type("25");
  // 里 is 251121: the strokes left follow the text in brackets, in a quieter colour of their
  // own, two horizontal strokes parted by a space.
  const std::string hinted = "里〔一\u2005一丨一〕";
  auto shown = [&] {
    return std::find(context.table.candidates.begin(), context.table.candidates.end(), hinted);
  };
  ASSERT_TRUE(waitFor([&] {
    return context.table.visible && shown() != context.table.candidates.end();
  })) << ::testing::PrintToString(context.table.candidates);
  auto found = shown();
  const size_t index = static_cast<size_t>(found - context.table.candidates.begin());
  // The highlighted row (the first, the one Space commits) draws its hint in the theme's own
  // colours; the others in a quieter one.
  for (size_t i = 0; i < context.table.candidates.size(); ++i) {
    const std::string& candidate = context.table.candidates[i];
    const size_t bracket = candidate.find("〔");  // none where the code is the candidate's own
    const bool quiet = i > 0 && bracket != std::string::npos;
    EXPECT_EQ(context.table.annotations[i], quiet ? candidate.substr(bracket) : "") << candidate;
  }
  EXPECT_NE(context.table.candidates[0].find("〔"), std::string::npos);
  EXPECT_EQ(context.preedit.text, "丨乙");  // the strokes typed, as shapes
  context.type("," + std::to_string(index + 1));
  ASSERT_TRUE(waitFor([&] { return context.commits.size() == 1; }));
  EXPECT_EQ(context.commits[0], "里");  // the hint is never committed
  // Return still commits the digits.
  context.type("25");
  ASSERT_TRUE(waitFor([&] { return context.preedit.text == "丨乙"; }));
  context.key(IBUS_KEY_Return);
  ASSERT_TRUE(waitFor([&] { return context.commits.size() == 2; }));
  EXPECT_EQ(context.commits[1], "25");
}

TEST_F(IbusEngineTest, BackspaceAndEscCloseTheAssociationsAfterAPick) {
  Start how;
  how.defaults = {{"autoComplete", "1"}};
  TestContext& context = start(how);
  for (unsigned key : {IBUS_KEY_BackSpace, IBUS_KEY_Escape}) {
    SCOPED_TRACE(key);
    context.commits.clear();
    context.type("2512,1");
    ASSERT_TRUE(waitFor([&] { return context.commits.size() == 1 && context.table.visible; }));
    EXPECT_TRUE(context.key(key));
    ASSERT_TRUE(waitFor([&] { return !context.table.visible; }));
    context.type("2");
    ASSERT_TRUE(waitFor([&] { return context.preedit.text == "2"; }));
    EXPECT_EQ(context.commits.size(), 1u);  // nothing committed by the way out
    context.key(IBUS_KEY_BackSpace);
    ASSERT_TRUE(waitFor([&] { return context.preedit.text.empty(); }));
  }
}

TEST_F(IbusEngineTest, EngineLeavesWithTheDaemon) {
  TestContext& context = start();
  context.type("1");
  ASSERT_TRUE(waitFor([&] { return context.preedit.text == "1"; }));
  std::vector<pid_t> engines = daemon_->children();
  ASSERT_EQ(engines.size(), 1u);

  EXPECT_TRUE(daemon_->stop());
  EXPECT_TRUE(waitFor([&] { return !processAlive(engines[0]); }));
  // A clean leave, not a kill: the engine wrote its last line.
  EXPECT_NE(engineLog().find("\nexit 0\n"), std::string::npos);
}

}  // namespace
}  // namespace numberinput::ibus_testing
