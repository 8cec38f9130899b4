// --add-word, --remove-word and --list-words on the generated tables, and the words they make
// typed in the same binary; the commit cases every front end runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "tests/frontends/terminal/json_reader.h"
#include "tests/frontends/terminal/run_numberinput.h"
#include "tests/support/harness.h"
#include "tests/support/key_script_cases.h"

namespace numberinput::testing {
namespace {

class WordCommands : public ::testing::Test {
 protected:
  WordCommands() { setenv("XDG_DATA_HOME", data.path().c_str(), 1); }
  ~WordCommands() override { unsetenv("XDG_DATA_HOME"); }

  RunResult run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--resources", NUMBERINPUT_TABLES});
    return runNumberinput(args);
  }
  std::string file() const {
    std::ifstream in(data.path() / "numberinput" / "words.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  TempDir data;
};

TEST_F(WordCommands, AddListTypeAndRemove) {
  struct Step {
    std::vector<std::string> args;
    int exitCode;
    std::string out;
    std::string err;  // a part of standard error; empty: nothing there
  };
  const Step steps[] = {
      {{"--add-word", "赵贵翁"}, 0, "", ""},
      {{"--add-word", "鲁镇 3525"}, 0, "", ""},
      {{"--add-word", "赵贵翁"}, 0, "", ""},  // there already: nothing to do
      {{"--add-word", "赵A"}, 2, "", "--add-word: 赵A: A has no stroke code in the tables"},
      {{"--add-word", "鲁镇 3527"}, 2, "", "the code \"3527\" is not 1 to 6 strokes 1-5"},
      {{"--list-words"}, 0, "赵贵翁\t122534\n鲁镇\t3525\n", ""},
      {{"--keys", "122534. 3525."}, 0, "赵贵翁\n", ""},
      {{"--keys", "3525.,1"}, 0, "鲁镇\n", ""},
      {{"--remove-word", "鲁镇"}, 0, "", ""},
      {{"--remove-word", "鲁镇"}, 2, "", "--remove-word: 鲁镇 is not in the word list"},
      {{"--list-words"}, 0, "赵贵翁\t122534\n", ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.args.front() + " " + step.args.back());
    RunResult result = run(step.args);
    EXPECT_EQ(result.exitCode, step.exitCode) << describe(result);
    EXPECT_EQ(result.out, step.out);
    if (step.err.empty()) {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_NE(result.err.find(step.err), std::string::npos) << result.err;
    }
  }
  EXPECT_EQ(file(), "赵贵翁\n");
}

TEST_F(WordCommands, FiveAtOnceAllLand) {
  const std::vector<std::string> words = {"赵贵", "贵翁", "鲁镇", "镇上", "上海人"};
  std::vector<std::unique_ptr<RunningNumberinput>> running;
  for (const std::string& word : words) {
    running.push_back(std::make_unique<RunningNumberinput>(
        std::vector<std::string>{"--resources", NUMBERINPUT_TABLES, "--add-word", word}));
  }
  for (auto& process : running) {
    RunResult result = process->finish();
    EXPECT_EQ(result.exitCode, 0) << describe(result);
  }
  std::string text = file();
  for (const std::string& word : words)
    EXPECT_NE(text.find(word + "\n"), std::string::npos) << word << " missing from\n" << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
}

// Eight adds at once into a data folder of mode 0300 (written, but not opened to be locked):
// each word is kept, or its run fails and says why; none is lost with a run that exits 0. As
// root the runs are made as the nobody user, since root ignores the folder's mode.
TEST_F(WordCommands, EightAtOnceInAFolderThatCannotBeLockedKeepTheirWordOrSaySo) {
  namespace fs = std::filesystem;
  const std::vector<std::string> words = {"赵贵",   "贵翁", "鲁镇", "镇上",
                                          "上海人", "海人", "人海", "赵镇"};
  const fs::path folder = data.path() / "numberinput";
  fs::create_directories(folder);
  fs::permissions(data.path(), fs::perms::all);
  std::vector<std::string> runner;
  if (geteuid() == 0) {
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    runner = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  }
  fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec);
  std::vector<std::unique_ptr<RunningNumberinput>> running;
  for (const std::string& word : words) {
    running.push_back(std::make_unique<RunningNumberinput>(
        std::vector<std::string>{"--resources", NUMBERINPUT_TABLES, "--add-word", word}, runner));
  }
  std::vector<RunResult> results;
  for (auto& process : running) results.push_back(process->finish());
  fs::permissions(folder, fs::perms::owner_all);
  std::string text = file();
  for (size_t i = 0; i < words.size(); ++i) {
    SCOPED_TRACE(words[i]);
    bool kept = text.find(words[i] + "\n") != std::string::npos;
    if (results[i].exitCode == 0) {
      EXPECT_TRUE(kept) << "exited 0, yet missing from\n" << text;
    } else {
      EXPECT_EQ(results[i].exitCode, 1) << describe(results[i]);
      EXPECT_NE(results[i].err.find("Permission denied"), std::string::npos)
          << describe(results[i]);
    }
  }
}

// The commit cases every front end runs, here as scripted runs, each a start of its own.
TEST_F(WordCommands, SpaceCommaDigitAndReturnCommit) {
  std::filesystem::create_directories(data.path() / "numberinput");
  std::ofstream(data.path() / "numberinput" / "words.txt") << kCaseWords;
  RunResult shown = run({"--keys", std::to_string(kCaseCode), "--trace"});
  std::istringstream lines(shown.out);
  std::string line;
  for (int i = 0; i < 4; ++i) std::getline(lines, line);  // after the code's last digit
  std::optional<Json> last = parseJson(line);
  ASSERT_TRUE(last) << describe(shown);
  const std::vector<std::string> page = (*last)["candidates"].strings();
  ASSERT_GE(page.size(), 2u) << describe(shown);
  for (const CommitCase& c : commitCases(page)) {
    SCOPED_TRACE(c.keys);
    RunResult result = run({"--keys", c.keys});
    EXPECT_EQ(result.exitCode, 0) << describe(result);
    EXPECT_EQ(result.out, c.committed + "\n");
    EXPECT_EQ(result.err, "");
  }
}

TEST_F(WordCommands, AnUnreadableListIsReportedAndLeftAlone) {
  std::filesystem::create_directories(data.path() / "numberinput" / "words.txt");
  RunResult result = run({"--add-word", "赵贵翁"});
  EXPECT_EQ(result.exitCode, 1) << describe(result);
  EXPECT_NE(result.err.find("is a folder; it is left as it is"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace numberinput::testing
