// Key scripts and the text each commits on the generated code tables, written once and run on
// every front end: the terminal host's scripted runs, the IBus engine under its private daemon
// and the Fcitx5 addon over D-Bus. Each script ends its composition, so one context can run
// them in turn.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace numberinput::testing {

// The user's word list (words.txt) the cases expect.
inline constexpr const char* kCaseWords = "# made by hand\n赵贵翁\n";
// The script that offers the word of that list first, for a front end that reads the list off
// its typing thread to wait on.
inline constexpr const char* kCaseWordCode = "122534.";
// The code whose first page the cases pick from.
inline constexpr long long kCaseCode = 2512;

struct CommitCase {
  std::string keys;  // a key script: a blank is Space, CR is Return
  std::string committed;
};

// page: the first page of kCaseCode as the front end shows it (two entries at least).
inline std::vector<CommitCase> commitCases(const std::vector<std::string>& page) {
  return {
      {"2512 ", page.at(0)},   // Space: the first of the page
      {"2512,2", page.at(1)},  // "," then 2: the second
      {"2512\r", "2512"},      // Return: the digits themselves
      {"122534. ", "赵贵翁"},  // a word of the user's own, ahead of the table's words
  };
}

// What a desktop front end shows once a key script has had its outcome.
struct Shown {
  std::vector<std::string> commits;  // of this script only
  std::string preedit;
  bool preeditShown = false;
  std::vector<std::string> candidates;  // of the panel shown, none when it is hidden
};

// What a script is played for: its panel (a code typed), or its commit.
enum class Outcome { kPanel, kCommit };

// Plays a key script into a front end's context and returns what it shows once the expected
// outcome came (or the front end's wait gave up).
using PlayScript = std::function<Shown(const std::string& keys, Outcome expected)>;

// Runs the commit cases on page (the first page of kCaseCode) through a context started with
// kCaseWords: first waits until the word of that list is offered (a front end reads the list
// off its typing thread, so no key waits for it: the code is retyped until it is), then plays
// each case and checks that it committed its text alone and left no preedit and no panel.
inline void expectCommitCases(const std::vector<std::string>& page, const PlayScript& play) {
  ASSERT_GE(page.size(), 2u) << "the cases pick from two entries of the page";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool offered = false;
  while (!offered && std::chrono::steady_clock::now() < deadline) {
    Shown shown = play(kCaseWordCode, Outcome::kPanel);
    offered = !shown.candidates.empty() && shown.candidates[0] == "赵贵翁";
    play("\r", Outcome::kCommit);
    if (!offered) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(offered) << "the word of the user's list was never offered";
  for (const CommitCase& c : commitCases(page)) {
    SCOPED_TRACE(c.keys);
    Shown shown = play(c.keys, Outcome::kCommit);
    EXPECT_EQ(shown.commits, std::vector<std::string>{c.committed});
    EXPECT_EQ(shown.preedit, "");
    EXPECT_FALSE(shown.preeditShown);
    EXPECT_TRUE(shown.candidates.empty());
  }
}

}  // namespace numberinput::testing
