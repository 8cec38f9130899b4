// numberinput-ibus under a private ibus-daemon, on the generated code tables: the daemon
// spawns the build-tree engine from the component file, and a libibus client types into it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "settings/file_user_defaults.h"
#include "tests/ibus/private_daemon.h"
#include "tests/ibus/test_context.h"

namespace numberinput::ibus_testing {

void PrintTo(const Signal& signal, std::ostream* out) {
  *out << signal.name << "(" << signal.detail << ")";
}

namespace {

constexpr const char* kEngine = "numberinput";

// Rows of a statement on the generated simplified table, each as its columns' text.
std::vector<std::vector<std::string>> query(const std::string& sql, long long code = 0) {
  std::vector<std::vector<std::string>> rows;
  sqlite3* db = nullptr;
  std::string path = std::string(NUMBERINPUT_RESOURCE_DIR) + "/QorUsb.db";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
      if (sqlite3_bind_parameter_count(statement) > 0) sqlite3_bind_int64(statement, 1, code);
      while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<std::string>& row = rows.emplace_back();
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
          row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
        }
      }
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return rows;
}

// The characters of one code, in stored order (the candidate order).
std::vector<std::string> characterRows(long long code) {
  std::vector<std::string> texts;
  for (auto& row : query("SELECT HZ FROM zimb WHERE SRM = ?1", code)) texts.push_back(row[0]);
  return texts;
}

// A code whose first word, as the engine's lookup reads it, is longer than five characters: a
// horizontal panel shortens it.
std::pair<std::string, std::string> codeWithLongFirstWord() {
  auto codes =
      query("SELECT DISTINCT SRM FROM cimb WHERE LENGTH(HZ) > 5 AND SRM < 1000000 ORDER BY SRM");
  for (const auto& row : codes) {
    auto words = query("SELECT HZ FROM cimb WHERE SRM = ?1", std::stoll(row[0]));
    if (!words.empty() && g_utf8_strlen(words[0][0].c_str(), -1) > 5) return {row[0], words[0][0]};
  }
  return {};
}

// The smallest code with more than a page of characters.
long long codeWithMoreThanOnePage() {
  auto rows = query(
      "SELECT SRM FROM zimb WHERE SRM < 1000000 GROUP BY SRM HAVING COUNT(*) > 9 "
      "ORDER BY SRM LIMIT 1");
  return rows.empty() ? 0 : std::stoll(rows[0][0]);
}

std::string firstCharacters(const std::string& text, long count) {
  const char* end = g_utf8_offset_to_pointer(text.c_str(), count);
  return std::string(text.c_str(), end);
}

std::vector<std::string> firstPage(const std::vector<std::string>& rows) {
  return std::vector<std::string>(rows.begin(), rows.begin() + std::min<size_t>(rows.size(), 9));
}

// The daemon clears a client's preedit on its own at times; what matters is what was shown.
std::vector<std::string> nonEmpty(const std::vector<std::string>& texts) {
  std::vector<std::string> kept;
  for (const std::string& text : texts) {
    if (!text.empty()) kept.push_back(text);
  }
  return kept;
}

// The smallest code of two digits with more than a page of characters.
long long twoDigitCodeWithMoreThanOnePage() {
  auto rows = query(
      "SELECT SRM FROM zimb WHERE SRM BETWEEN 11 AND 55 GROUP BY SRM HAVING COUNT(*) > 9 "
      "ORDER BY SRM LIMIT 1");
  return rows.empty() ? 0 : std::stoll(rows[0][0]);
}

// A code whose list stays the same when one more digit is typed: the code and that digit.
std::pair<long long, int> codeKeepingItsListForOneMoreDigit() {
  auto pairs = query(
      "SELECT a.SRM, b.SRM FROM (SELECT SRM, COUNT(*) n FROM zimb WHERE SRM < 100000 GROUP BY "
      "SRM HAVING n BETWEEN 2 AND 9) a JOIN (SELECT SRM, COUNT(*) n FROM zimb GROUP BY SRM) b "
      "ON b.SRM BETWEEN a.SRM * 10 + 1 AND a.SRM * 10 + 5 AND b.n = a.n ORDER BY a.SRM");
  for (const auto& row : pairs) {
    long long code = std::stoll(row[0]);
    long long longer = std::stoll(row[1]);
    if (characterRows(code) == characterRows(longer)) return {code, int(longer % 10)};
  }
  return {0, 0};
}

// How a test wants its daemon and engine.
struct Start {
  std::map<std::string, std::string> defaults;  // the user defaults before the engine starts
  bool ownPanel = false;
  bool display = false;
  std::string resourceDir = NUMBERINPUT_RESOURCE_DIR;
  std::string words;  // the user's word list
};

class IbusEngineTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure() && daemon_) std::cerr << daemon_->logs();
    contexts_.clear();
    panel_.reset();
    daemon_.reset();
  }

  // A daemon with the build-tree component, the engine selected in a first focused context.
  TestContext& start(const Start& how = {}) {
    PrivateDaemon::Setup setup;
    setup.componentDirs = {NUMBERINPUT_IBUS_TEST_COMPONENT_DIR};
    if (!how.defaults.empty()) setup.defaults = FileUserDefaults::serialize(how.defaults);
    setup.display = how.display;
    setup.resourceDir = how.resourceDir;
    setup.words = how.words;
    daemon_ = std::make_unique<PrivateDaemon>(setup);
    std::string error;
    EXPECT_TRUE(daemon_->start(&error)) << error;
    if (how.ownPanel && daemon_->bus()) {
      panel_ = std::make_unique<Panel>(daemon_->bus());
    }
    TestContext& context = open("first");
    EXPECT_TRUE(context.setEngine(kEngine, &error)) << error;
    return context;
  }

  // Another context, focused.
  TestContext& open(const std::string& name) {
    contexts_.push_back(std::make_unique<TestContext>(daemon_->bus(), name));
    TestContext& context = *contexts_.back();
    EXPECT_TRUE(context.valid());
    context.focusIn();
    return context;
  }

  std::string engineLog() const { return readText(daemon_->engineLog()); }

  // The test owns the panel's bus name, as a desktop panel would, to click candidates.
  struct Panel {
    explicit Panel(IBusBus* bus) {
      service = ibus_panel_service_new(ibus_bus_get_connection(bus));
      owned = ibus_bus_request_name(bus, IBUS_SERVICE_PANEL, 0) ==
              IBUS_BUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
    }
    ~Panel() { g_object_unref(service); }
    IBusPanelService* service = nullptr;
    bool owned = false;
  };

  std::unique_ptr<PrivateDaemon> daemon_;
  std::unique_ptr<Panel> panel_;
  std::vector<std::unique_ptr<TestContext>> contexts_;
};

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
  how.words = "# made by hand\n赵贵翁\n";
  TestContext& context = start(how);
  std::vector<std::string> rows = characterRows(2512);
  ASSERT_GE(rows.size(), 2u);
  // The engine reads the word list off its typing thread once it is active: no key waits for
  // it, so the test does, retyping the code until the word is offered.
  ASSERT_TRUE(waitFor(
      [&] {
        context.commits.clear();
        context.type("122534.");
        bool offered = waitFor([&] { return context.table.visible; }) &&
                       !context.table.candidates.empty() && context.table.candidates[0] == "赵贵翁";
        context.type("\r");
        waitFor([&] { return !context.commits.empty(); });
        return offered;
      },
      std::chrono::seconds(30)));
  struct Case {
    std::string keys;
    std::string committed;
  };
  const Case cases[] = {
      {"2512 ", rows[0]},      // Space: the first of the page
      {"2512,2", rows[1]},     // "," then 2: the second
      {"2512\r", "2512"},      // Return: the digits themselves
      {"122534. ", "赵贵翁"},  // a word of the user's own, ahead of the table's words
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    context.commits.clear();
    context.type(c.keys);
    ASSERT_TRUE(waitFor([&] { return !context.commits.empty() && !context.table.visible; }));
    EXPECT_EQ(context.commits, std::vector<std::string>{c.committed});
    EXPECT_EQ(context.preedit.text, "");
    EXPECT_FALSE(context.preedit.visible);
  }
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
  const long long code = codeWithMoreThanOnePage();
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
  struct Case {
    const char* name;
    unsigned keyval;
    unsigned state;
  };
  // Idle: nothing is composed, so none of these is the engine's.
  const Case idle[] = {
      {"=", IBUS_KEY_equal, 0},
      {"-", IBUS_KEY_minus, 0},
      {",", IBUS_KEY_comma, 0},
      {"space", IBUS_KEY_space, 0},
      {"Return", IBUS_KEY_Return, 0},
      {"BackSpace", IBUS_KEY_BackSpace, 0},
      {"Escape", IBUS_KEY_Escape, 0},
      {"Ctrl-c", IBUS_KEY_c, IBUS_CONTROL_MASK},
      {"Ctrl-1", IBUS_KEY_1, IBUS_CONTROL_MASK},
      {"Alt-2", IBUS_KEY_2, IBUS_MOD1_MASK},
      {"Super-3", IBUS_KEY_3, IBUS_SUPER_MASK | IBUS_MOD4_MASK},
      {"release of 2", IBUS_KEY_2, IBUS_RELEASE_MASK},
      {"no key symbol", 0, 0},
      {"unknown key symbol", 0xFFFFFF, 0},
  };
  for (const Case& c : idle) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(context.press(c.keyval, c.state));
  }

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
// must be gone in the engine too.
TEST_F(IbusEngineTest, ClientResetEndsTheComposition) {
  TestContext& context = start();
  context.type("25");
  ASSERT_TRUE(waitFor([&] { return context.preedit.text == "25" && context.table.visible; }));
  ibus_input_context_reset(context.context());
  EXPECT_TRUE(waitFor([&] { return !context.preedit.visible && !context.table.visible; }));
  context.type("1");
  EXPECT_TRUE(waitFor([&] { return context.preedit.text == "1"; }));
  EXPECT_TRUE(context.commits.empty());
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

std::string modeLabel(const TestContext& context) {
  for (const auto& [key, label] : context.properties) {
    if (key == "numberinput.mode") return label;
  }
  return "";
}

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
    // Keys reply after their signals; a reset is asynchronous, so wait for it.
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
  // 里 is 251121: the strokes left follow the text in a colour of their own.
  const std::string hinted = "里 一一丨一";
  auto shown = [&] {
    return std::find(context.table.candidates.begin(), context.table.candidates.end(), hinted);
  };
  ASSERT_TRUE(waitFor([&] {
    return context.table.visible && shown() != context.table.candidates.end();
  })) << ::testing::PrintToString(context.table.candidates);
  auto found = shown();
  const size_t index = static_cast<size_t>(found - context.table.candidates.begin());
  EXPECT_EQ(context.table.annotations[index], "一一丨一");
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
