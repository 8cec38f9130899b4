// numberinput --keys on the generated code tables, as a user or a script runs it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/candidate_panel.h"
#include "platform/text.h"
#include "tests/frontends/terminal/json_reader.h"
#include "tests/frontends/terminal/run_numberinput.h"
#include "tests/support/harness.h"
#include "tests/support/learned_file_support.h"
#include "tests/support/reader_language.h"

namespace numberinput::testing {
namespace {

class Scripted : public ::testing::Test {
 protected:
  std::string defaultsFile() const { return (dir.path() / "defaults").string(); }

  // With a defaults file of this test and the generated tables.
  RunResult run(std::vector<std::string> args, const std::string& stdinText = "") {
    args.insert(args.begin(), {"--defaults", defaultsFile(), "--resources", NUMBERINPUT_TABLES});
    return runNumberinput(args, stdinText);
  }

  // The committed text of a scripted run, without the closing newline.
  std::string type(const std::string& keys) {
    RunResult result = run({"--keys", keys});
    EXPECT_EQ(result.exitCode, 0) << describe(result);
    EXPECT_EQ(result.err, "") << describe(result);
    EXPECT_TRUE(!result.out.empty() && result.out.back() == '\n') << describe(result);
    if (!result.out.empty()) result.out.pop_back();
    return result.out;
  }

  // One JSON object per key, then the {"text":...} line; every line must be JSON.
  std::vector<Json> trace(const std::string& keys) {
    RunResult result = run({"--keys", keys, "--trace"});
    EXPECT_EQ(result.exitCode, 0) << describe(result);
    std::vector<Json> lines;
    size_t start = 0;
    while (start < result.out.size()) {
      size_t end = result.out.find('\n', start);
      if (end == std::string::npos) end = result.out.size();
      std::string line = result.out.substr(start, end - start);
      std::optional<Json> parsed = parseJson(line);
      if (!parsed)
        ADD_FAILURE() << "not JSON: " << line << "\n" << describe(result);
      else
        lines.push_back(*parsed);
      start = end + 1;
    }
    return lines;
  }

  void set(const std::string& assignment) {
    RunResult result = run({"--set", assignment});
    ASSERT_EQ(result.exitCode, 0) << describe(result);
    ASSERT_EQ(result.out, "") << describe(result);
  }

  // Learning on, the learned file in this test's folder for as long as it lives.
  struct LearningHere {
    explicit LearningHere(Scripted& test) {
      setenv("XDG_DATA_HOME", test.dir.path().c_str(), 1);
      test.set("learning=on");
    }
    ~LearningHere() { unsetenv("XDG_DATA_HOME"); }
  };

  TempDir dir;
};

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

TEST_F(Scripted, CodeShowsItsCharacterOnTheFirstPageAndSpaceCommitsTheFirstEntry) {
  std::vector<Json> lines = trace("2512 ");
  ASSERT_EQ(lines.size(), 6u);
  const Json& code = lines[3];
  EXPECT_EQ(code["key"].str(), "2");
  EXPECT_TRUE(code["consumed"].boolean());
  EXPECT_EQ(code["marked"].str(), "2512");
  EXPECT_TRUE(code["visible"].boolean());
  EXPECT_EQ(code["orientation"].str(), "vertical");
  EXPECT_EQ(code["page"].integer(), 1);
  std::vector<std::string> page = code["candidates"].strings();
  ASSERT_TRUE(contains(page, "中")) << ::testing::PrintToString(page);
  EXPECT_LE(page.size(), CandidatePanel::kPageSize);

  const Json& space = lines[4];
  EXPECT_EQ(space["key"].str(), " ");
  EXPECT_EQ(space["committed"].str(), page[0]);
  EXPECT_EQ(space["marked"].str(), "");
  EXPECT_FALSE(space["visible"].boolean());
  EXPECT_EQ(lines[5]["text"].str(), page[0]);
  EXPECT_EQ(type("2512 "), page[0]);
}

TEST_F(Scripted, CommaAndDigitCommitThatEntryOfTheShownPage) {
  std::vector<std::string> page = trace("2512")[3]["candidates"].strings();
  ASSERT_GE(page.size(), 2u);
  size_t zhong = std::find(page.begin(), page.end(), "中") - page.begin();
  ASSERT_LT(zhong, page.size());
  EXPECT_EQ(type("2512,2"), page[1]);
  EXPECT_EQ(type("2512," + std::to_string(zhong + 1)), "中");
  // Past the end of the page nothing is committed and the code stays.
  if (page.size() < CandidatePanel::kPageSize) {
    std::vector<Json> lines = trace("2512,9");
    EXPECT_EQ(lines[5]["committed"].str(), "");
    EXPECT_EQ(lines[5]["marked"].str(), "2512");
  }
}

TEST_F(Scripted, PagingMovesThroughThePagesOfAWordList) {
  std::vector<Json> lines = trace("251251.==-= ");
  const Json& first = lines[6];  // after "."
  ASSERT_GE(first["pages"].integer(), 3) << "the word list of 251251 is expected to be long";
  EXPECT_EQ(first["page"].integer(), 1);
  std::vector<int> pages;
  for (size_t i = 7; i <= 10; ++i) pages.push_back(static_cast<int>(lines[i]["page"].integer()));
  EXPECT_EQ(pages, (std::vector<int>{2, 3, 2, 3}));
  EXPECT_NE(lines[7]["candidates"].strings(), first["candidates"].strings());
  EXPECT_EQ(lines[9]["candidates"].strings(), lines[7]["candidates"].strings());
  // Space commits the first entry of the page that is shown, not of the first page.
  EXPECT_EQ(lines[11]["committed"].str(), lines[10]["candidates"].strings().at(0));
  // "-" on the first page stays there.
  EXPECT_EQ(trace("251251.-")[7]["page"].integer(), 1);
}

TEST_F(Scripted, WordModeShowsWordsAndSlashGoesBackToCharacters) {
  std::vector<Json> lines = trace("251251./");
  std::vector<std::string> characters = lines[5]["candidates"].strings();
  std::vector<std::string> words = lines[6]["candidates"].strings();
  EXPECT_TRUE(contains(words, "中国")) << ::testing::PrintToString(words);
  for (const std::string& word : words) EXPECT_GE(text::utf16Length(word), 2u) << word;
  EXPECT_EQ(lines[7]["candidates"].strings(), characters);
  EXPECT_EQ(type("251251.,3"), words.at(2));
}

TEST_F(Scripted, NumeralsSettingPutsTheNumberAndItsNumeralsFirst) {
  std::vector<std::string> plain = trace("123")[2]["candidates"].strings();
  EXPECT_FALSE(contains(plain, "一百二十三"));
  set("autoChineseDigits=1");
  std::vector<std::string> page = trace("123")[2]["candidates"].strings();
  ASSERT_GE(page.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(page.begin(), page.begin() + 3),
            (std::vector<std::string>{"123", "一百二十三", "壹佰贰拾叁"}));
  EXPECT_EQ(type("123,3"), "壹佰贰拾叁");
}

TEST_F(Scripted, AssociationsFollowACommitAndANewCodeReplacesThem) {
  std::vector<std::string> codeOne = trace("1")[0]["candidates"].strings();
  std::vector<std::string> page = trace("2512")[3]["candidates"].strings();
  size_t zhong = std::find(page.begin(), page.end(), "中") - page.begin();
  ASSERT_LT(zhong, page.size());
  set("autoComplete=on");

  // Space commits; its associations show; a digit then starts a new code with its own list.
  std::vector<Json> lines = trace("2512 1 ");
  const Json& afterCommit = lines[4];
  EXPECT_EQ(afterCommit["committed"].str(), page[0]);
  EXPECT_EQ(afterCommit["marked"].str(), "");
  EXPECT_TRUE(afterCommit["visible"].boolean());
  EXPECT_FALSE(afterCommit["candidates"].strings().empty());
  const Json& newCode = lines[5];
  EXPECT_EQ(newCode["marked"].str(), "1");
  EXPECT_EQ(newCode["candidates"].strings(), codeOne);
  EXPECT_EQ(lines[6]["committed"].str(), codeOne.at(0));
  EXPECT_EQ(lines[7]["text"].str(), page[0] + codeOne.at(0));

  // After "," and a digit the next digit picks an association, and that commit ends it all.
  const std::string pick = "2512," + std::to_string(zhong + 1);
  lines = trace(pick + "1");
  std::vector<std::string> associations = lines[5]["candidates"].strings();
  EXPECT_EQ(lines[5]["committed"].str(), "中");
  EXPECT_TRUE(contains(associations, "国")) << ::testing::PrintToString(associations);
  EXPECT_EQ(lines[6]["committed"].str(), associations.at(0));
  EXPECT_FALSE(lines[6]["visible"].boolean());
  EXPECT_EQ(lines[6]["marked"].str(), "");
  EXPECT_EQ(type(pick + "1ab"), "中" + associations.at(0) + "ab");
}

TEST_F(Scripted, ReturnBackspaceAndKeysPassedToTheText) {
  struct Case {
    std::string keys;
    std::string text;
  };
  for (const Case& c : std::vector<Case>{
           {"2512<Return>", "2512"},          // Return commits the digits
           {"ab", "ab"},                      // no composition: typed text
           {"<Return>ab<Return>", "\nab\n"},  // Return without a code is a newline
           {"ab<BS>c", "ac"},                 // Backspace without a code deletes a character
           {"中文<BS>", "中"},                // a whole character
           {"2512<BS><BS><BS><BS>x", "x"},    // the last digit ends the composition
           {"2512<Return><BS><BS>", "25"},
           {"<Esc><Up><Tab>", "\t"},  // keys without printable text add nothing
           // Shift alone: direct input, where digits and punctuation are text, and back.
           {"25<Shift>1,2<ShiftDown>A<ShiftUp><Shift>2512<Return>", "251,2A2512"},
       }) {
    EXPECT_EQ(type(c.keys), c.text) << c.keys;
  }
  EXPECT_EQ(type("2512<BS> "), type("251 "));
}

TEST_F(Scripted, SettingsWrittenWithSetTakeEffectAtTheNextStart) {
  RunResult written = run({"--set", "switchHorizontal=horizontal", "--set",
                           "switchSimplified=traditional", "--set", "autoRead=off"});
  ASSERT_EQ(written.exitCode, 0) << describe(written);
  EXPECT_EQ(written.out, "");
  std::ifstream file(defaultsFile());
  std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(stored.find("横排"), std::string::npos) << stored;
  EXPECT_NE(stored.find("繁體"), std::string::npos) << stored;

  std::vector<Json> lines = trace("251251.");
  EXPECT_EQ(lines[6]["orientation"].str(), "horizontal");
  std::vector<std::string> words = lines[6]["candidates"].strings();
  EXPECT_TRUE(contains(words, "中國")) << ::testing::PrintToString(words);
  EXPECT_FALSE(contains(words, "中国"));

  // The settings window, opened from the menu, is filled from the same defaults.
  RunResult menu = run({"--keys", "<Menu>2512 "});
  EXPECT_EQ(menu.exitCode, 0) << describe(menu);
  EXPECT_NE(menu.err.find("settings window: switchSimplified=繁體 switchHorizontal=横排 "
                          "autoComplete=off autoChineseDigits=off autoRead=off"),
            std::string::npos)
      << describe(menu);
  EXPECT_EQ(menu.out, "中\n");
}

// With learning on, the first key of a run already has the learned order, even when the learned
// file opens late (another process holds it as the run starts): what a script prints never
// depends on timing. Interactive hosts do not wait; the engine's tests show that.
TEST_F(Scripted, WithLearningOnTheFirstKeyHasTheLearnedOrder) {
  LearningHere learning(*this);
  std::vector<std::string> page = trace("251")[2]["candidates"].strings();
  ASSERT_GE(page.size(), 2u);
  EXPECT_EQ(type("251,2"), page[1]);  // learned: it leads the list from now on
  const std::string file = (dir.path() / "numberinput" / "learned.db").string();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(type("251 "), page[1]) << "run " << i;
  {
    HeldLock held(file, true);
    ASSERT_TRUE(held.locked());
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1000));
      held.release();
    });
    EXPECT_EQ(type("251 "), page[1]) << "the file opened late";
    release.join();
  }
}

// --set chooses the Hong Kong edition by either name; 繁體 stays Taiwan's.
TEST_F(Scripted, SetChoosesTheScriptsTableForTheNextRun) {
  struct Case {
    const char* value;
    const char* stored;
    const char* typed;
  } cases[] = {{"hongkong", "香港繁體", "説裏\n"},
               {"香港繁體", "香港繁體", "説裏\n"},
               {"HK", "香港繁體", "説裏\n"},
               {"繁體", "繁體", "說裏\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    RunResult written = run({"--set", std::string("switchSimplified=") + c.value});
    ASSERT_EQ(written.exitCode, 0) << describe(written);
    std::ifstream file(defaultsFile());
    std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(stored.find(std::string("switchSimplified=") + c.stored), std::string::npos)
        << stored;
    RunResult typed = run({"--keys", "411125,2412511 "});
    EXPECT_EQ(typed.out, c.typed) << describe(typed);
  }
}

// Forward Delete and a number forget what a run learned, for the runs after it; with learning
// off the same keys leave the list as it is.
TEST_F(Scripted, DeleteAndANumberForgetALearnedEntry) {
  LearningHere learning(*this);
  std::vector<std::string> page = trace("251")[2]["candidates"].strings();
  ASSERT_GE(page.size(), 3u);
  EXPECT_EQ(type("251,3"), page[2]);
  EXPECT_EQ(type("251 "), page[2]);
  std::vector<Json> lines = trace("251<Del>1");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4]["candidates"].strings(), page) << "back in its place at once";
  EXPECT_EQ(type("251 "), page[0]);
  EXPECT_EQ(type("251<Del>1 "), page[0]) << "nothing learned: nothing changes";
  EXPECT_EQ(type("251,2"), page[1]);
  set("learning=off");
  EXPECT_EQ(type("251<Del> "), page[0]) << "learning off: Delete is ignored as before";
  set("learning=on");
  EXPECT_EQ(type("251 "), page[1]) << "what was learned is still there";
}

// On the generated tables: each candidate carries the strokes left to its own code, 里 those of
// 251121; the marked text is drawn in strokes; what is committed is the character alone.
TEST_F(Scripted, StrokeHintsSetWithSetShowTheStrokesLeftOnTheRealTables) {
  ASSERT_EQ(run({"--set", "strokeHints=on"}).exitCode, 0);
  std::vector<Json> lines = trace("25");
  std::vector<std::string> page = lines[1]["candidates"].strings();
  EXPECT_TRUE(contains(page, "里{一一丨一}")) << ::testing::PrintToString(page);
  EXPECT_EQ(lines[1]["marked"].str(), "丨乙");
  lines = trace("2512");
  page = lines[3]["candidates"].strings();
  EXPECT_TRUE(contains(page, "中")) << ::testing::PrintToString(page);  // nothing left to type
  EXPECT_TRUE(contains(page, "由{一}")) << ::testing::PrintToString(page);
  // 野 has two stroke orders (251112, 251121): the hint follows the one typed.
  for (const char* code : {"25111", "25112"}) {
    page = trace(code)[4]["candidates"].strings();
    const std::string expected = std::string(code) == "25111" ? "野{丨}" : "野{一}";
    EXPECT_TRUE(contains(page, expected)) << code << ::testing::PrintToString(page);
  }
  RunResult typed = run({"--keys", "2512 25<Return>"});
  EXPECT_EQ(typed.out, "中25\n");
}

// On the generated tables: after 中, 25 offers 国 on its first page only with the context order
// on; off, the list is the tables' own, the same as from an empty field.
TEST_F(Scripted, TheContextOrderBringsForwardWhatFollowsTheTextWritten) {
  const std::vector<std::string> tablesOrder = trace("25")[1]["candidates"].strings();
  EXPECT_FALSE(contains(tablesOrder, "国")) << ::testing::PrintToString(tablesOrder);
  EXPECT_EQ(trace("2512 25")[6]["candidates"].strings(), tablesOrder);
  ASSERT_EQ(run({"--set", "contextOrder=on"}).exitCode, 0);
  EXPECT_EQ(trace("25")[1]["candidates"].strings(), tablesOrder);
  const std::vector<std::string> after = trace("2512 25")[6]["candidates"].strings();
  EXPECT_EQ(after.front(), "国") << ::testing::PrintToString(after);
  EXPECT_EQ(type("2512 25 "), "中国");
}

TEST_F(Scripted, KeysFromStandardInputAndFullWidthDigits) {
  std::string first = type("2512 ");
  RunResult piped = run({}, "2512 \n");
  EXPECT_EQ(piped.exitCode, 0) << describe(piped);
  EXPECT_EQ(piped.out, first + "\n");
  EXPECT_EQ(type("\xef\xbc\x92\xef\xbc\x95\xef\xbc\x91\xef\xbc\x92 "), first);
}

TEST_F(Scripted, KeysFromStandardInputArePlayedAsTheyArrive) {
  // The first keys take effect while standard input is still open: nothing waits for its end.
  RunningNumberinput running(
      {"--defaults", defaultsFile(), "--resources", NUMBERINPUT_TABLES, "--trace"});
  running.write("2512 ");
  EXPECT_TRUE(running.waitForOutput("{\"key\":\" \"", std::chrono::seconds(20))) << running.out();
  running.write("2512 ");
  RunResult result = running.finish();
  EXPECT_EQ(result.exitCode, 0) << describe(result);
  EXPECT_NE(result.out.find("{\"text\":\"" + type("2512 2512 ") + "\"}"), std::string::npos)
      << describe(result);
}

TEST_F(Scripted, LineEndsOnStandardInput) {
  struct Case {
    std::string input;
    std::string text;
  } cases[] = {
      {"2512\r", "2512"},          // a CR at the end is Return: it commits the digits
      {"2512\n", ""},              // the line end of the last line is no key
      {"2512\r\n", ""},            // nor is a CR LF line end
      {"ab\r\ncd\r\n", "ab\ncd"},  // CR LF is one Return
      {"ab\r\n\r\n", "ab\n"},      // the first is a Return, the last the line end
      {"ab\rcd\n", "ab\ncd"},      // CR alone is Return too
  };
  for (const Case& c : cases) {
    RunResult result = run({}, c.input);
    EXPECT_EQ(result.exitCode, 0) << describe(result);
    EXPECT_EQ(result.out, c.text + "\n") << ::testing::PrintToString(c.input);
  }
}

TEST_F(Scripted, TheLogNeverBlocks) {
  const std::string fifo = (dir.path() / "log-fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Nobody reads the FIFO: the host says so and stops at once.
  RunResult unread = run({"--log", fifo, "--keys", "2512 "});
  EXPECT_EQ(unread.exitCode, 1) << describe(unread);
  EXPECT_NE(unread.err.find("a FIFO that no process reads"), std::string::npos) << describe(unread);
  // A reader that never reads: lines that do not fit are dropped, the keys all run.
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::string keys;
  for (int i = 0; i < 400; ++i) keys += "2512 ";
  RunResult stalled = run({"--log", fifo, "--keys", keys});
  close(reader);
  EXPECT_EQ(stalled.exitCode, 0) << describe(stalled);
  EXPECT_EQ(stalled.out.size(), 400 * std::string("中").size() + 1) << describe(stalled);
}

TEST_F(Scripted, SettingsWarningsReachStandardError) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    std::vector<std::string> said;
  } cases[] = {
      {"not text",
       [](const std::filesystem::path& p) { std::ofstream(p) << std::string("a\0b", 3); },
       {"numberinput: warning: settings file", "is not text and holds no setting; moved to"}},
      {"a line in another encoding",
       [](const std::filesystem::path& p) {
         std::ofstream(p) << "[defaults]\n# caf\xE9\nswitchSimplified=简体\n";
       },
       {"numberinput: warning: settings file", "line 2 is not UTF-8 text; skipped, and kept"}},
      {"a line that makes no sense",
       [](const std::filesystem::path& p) { std::ofstream(p) << "[defaults]\nnonsense\n"; },
       {"numberinput: warning: settings file", "line 2 \"nonsense\""}},
      {"a folder",
       [](const std::filesystem::path& p) { std::filesystem::create_directories(p); },
       {"numberinput: warning: settings file", "is a folder"}},
  };
  std::string first = type("2512 ");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(defaultsFile());
    c.make(defaultsFile());
    RunResult result = run({"--keys", "2512 "});
    EXPECT_EQ(result.exitCode, 0) << describe(result);
    EXPECT_EQ(result.out, first + "\n");
    for (const std::string& part : c.said)
      EXPECT_NE(result.err.find(part), std::string::npos) << describe(result);
  }
}

TEST_F(Scripted, TraceEscapesKeysThatJsonMustQuote) {
  std::vector<Json> lines = trace("\"\\<lt>");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["key"].str(), "\"");
  EXPECT_EQ(lines[1]["key"].str(), "\\");
  EXPECT_EQ(lines[2]["key"].str(), "<lt>");
  EXPECT_FALSE(lines[2]["consumed"].boolean());
  EXPECT_EQ(lines[3]["text"].str(), "\"\\<");
}

TEST_F(Scripted, BadInputExitsWithStatusTwoAndWritesNothing) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--keys", "25<Foo>"},
           {"--keys", "25<Return"},
           {"--keys", "<Click:0>"},
           {"--keys", "25\xff"},
           {"--set", "autoRead=maybe"},
           {"--set", "autoRead=1", "--set", "fontSize=3"},
           {"--volume", "3"},
           {"--keys"},
       }) {
    RunResult result = run(args);
    EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(args) << describe(result);
    EXPECT_EQ(result.out, "") << describe(result);
    EXPECT_NE(result.err.find("numberinput: "), std::string::npos) << describe(result);
  }
  // A rejected --set leaves the defaults untouched, even its valid companions.
  EXPECT_FALSE(std::filesystem::exists(defaultsFile()));
  EXPECT_NE(run({"--keys", "25<Foo>"}).err.find("unknown key <Foo>"), std::string::npos);
  // A NUL byte on standard input is no key script (/dev/zero ends at once).
  RunResult binary = run({}, std::string("25\0 ", 4));
  EXPECT_EQ(binary.exitCode, 2) << describe(binary);
  EXPECT_EQ(binary.out, "") << describe(binary);
  EXPECT_NE(binary.err.find("NUL byte at offset 2"), std::string::npos) << describe(binary);
}

// A fault on standard input ends the run after the keys before it: the text they committed
// is printed, then the fault, with status 2.
TEST_F(Scripted, AFaultOnStandardInputKeepsTheTextCommittedBeforeIt) {
  struct Case {
    const char* name;
    std::string input;
    const char* error;
  } cases[] = {
      {"a byte that is no UTF-8", "2512 2512 \xff", "bad key script"},
      {"a NUL byte", std::string("2512 2512 \0 ", 12), "NUL byte"},
      {"an unknown key", "2512 2512 <Foo>", "unknown key <Foo>"},
  };
  std::string expected = type("2512 2512 ");
  ASSERT_FALSE(expected.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult result = run({}, c.input);
    EXPECT_EQ(result.exitCode, 2) << describe(result);
    EXPECT_EQ(result.out, expected + "\n") << describe(result);
    EXPECT_NE(result.err.find(c.error), std::string::npos) << describe(result);
  }
}

// Its reader goes away while keys keep coming (SIGPIPE ignored, as some shells and supervisors
// leave it): the run ends at the next write that fails, rather than play keys forever.
TEST_F(Scripted, AReaderThatGoesAwayEndsTheRun) {
  RunningNumberinput running(
      {"--defaults", defaultsFile(), "--resources", NUMBERINPUT_TABLES, "--trace"});
  std::string keys;
  for (int i = 0; i < 2000; ++i) keys += "2512 ";
  ASSERT_TRUE(running.write(keys));
  ASSERT_TRUE(running.waitForOutput("{", std::chrono::seconds(30)));
  running.closeOutput();
  bool ended = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!ended && std::chrono::steady_clock::now() < deadline) ended = !running.write(keys);
  RunResult result = running.finish();
  EXPECT_TRUE(ended) << "still reading keys 30 s after its output went away";
  EXPECT_EQ(result.exitCode, 1) << describe(result);
  EXPECT_NE(result.err.find("cannot write to standard output"), std::string::npos)
      << describe(result);
}

TEST_F(Scripted, WithoutTablesCodesOfferTheirDigitsAndAWarningIsGiven) {
  RunResult result = runNumberinput(
      {"--defaults", defaultsFile(), "--resources", dir.path().string(), "--keys", "2512 "});
  EXPECT_EQ(result.exitCode, 0) << describe(result);
  EXPECT_EQ(result.out, "2512\n");
  EXPECT_NE(result.err.find("warning: code tables missing"), std::string::npos) << describe(result);
}

TEST_F(Scripted, LogGoesToTheFileOnlyWhenAsked) {
  std::string log = (dir.path() / "log").string();
  RunResult result = run({"--log", log, "--keys", "2512 "});
  EXPECT_EQ(result.exitCode, 0) << describe(result);
  std::ifstream file(log);
  std::string lines((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(lines.find("handleEvent\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("activateServer\n"), std::string::npos) << lines;
  EXPECT_EQ(result.err, "");
}

TEST_F(Scripted, HelpDocumentsTheKeyScriptAndTheSettings) {
  RunResult result = runNumberinput({"--help"});
  EXPECT_EQ(result.exitCode, 0);
  for (const char* word : {"--keys", "--trace", "--set", "--defaults", "--resources", "--log",
                           "<Click:N>", "<Menu>", "autoChineseDigits", "Exit status"})
    EXPECT_NE(result.out.find(word), std::string::npos) << word;
}

// --help and the messages in the reader's language, from the build tree's catalogues.
TEST_F(Scripted, HelpAndMessagesFollowTheReadersLanguage) {
  struct Case {
    const char* language;
    std::string usage, unknownOption;
  };
  const Case cases[] = {{"zh_CN", "用法：numberinput [选项]", "未知选项 \"--bogus\""},
                        {"zh_TW", "用法：numberinput [選項]", "未知選項 \"--bogus\""},
                        {"en", "Usage: numberinput [OPTIONS]", "unknown option \"--bogus\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ReaderLanguage language(c.language);
    RunResult help = runNumberinput({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind(c.usage, 0), 0u) << help.out;
    // The option names and stored values stay as they are typed.
    EXPECT_NE(help.out.find("switchHorizontal   竖排"), std::string::npos) << help.out;
    RunResult bad = runNumberinput({"--bogus"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find(c.unknownOption), std::string::npos) << bad.err;
  }
}

}  // namespace
}  // namespace numberinput::testing
