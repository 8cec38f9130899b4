// Key scripts and the text each commits on the generated code tables, written once and run on
// every front end: the terminal host's scripted runs, the IBus engine under its private daemon
// and the Fcitx5 addon over D-Bus. Each script ends its composition, so one context can run
// them in turn.
#pragma once

#include <string>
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

}  // namespace numberinput::testing
