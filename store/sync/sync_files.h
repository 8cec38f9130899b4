// What one installation puts in the sync folder, <folder>/numberinput/: its snapshot of the
// user's words (<id>.words) and of its own learned counts (<id>.learned). Plain text, one entry
// a line, fields split by tabs (a tab, a line end or a backslash inside a field is escaped),
// a version line first and an end line last that counts the entries, so that a file cut short
// by a crash or a sync engine is told from a whole one.
//
//   numberinput sync words 1            numberinput sync learned 1
//   installation 3f09c1d2a4b5e6f7       installation 3f09c1d2a4b5e6f7
//   +<TAB>stamp<TAB>origin<TAB>word<TAB>code<TAB>a|-     count<TAB>last<TAB>key<TAB>text
//   -<TAB>stamp<TAB>origin<TAB>word<TAB><TAB>-           ...
//   end 2                               end 1
//
// A word's line says whether it is in the list (+) or was removed (-), the stamp of that
// change and the installation that made it, and, for a word in the list, its own code (empty:
// the word rule) and whether it was made by use (a).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace numberinput::sync {

// The state of one word: the latest change known of it.
struct WordState {
  bool present = true;
  uint64_t stamp = 0;
  std::string origin;  // the installation that made the change
  std::string code;
  bool madeByUse = false;

  // Later changes win; of two changes with one stamp, the larger origin.
  bool laterThan(const WordState& other) const {
    return stamp != other.stamp ? stamp > other.stamp : origin > other.origin;
  }
};
using WordStates = std::map<std::string, WordState>;

struct LearnedCount {
  int64_t count = 0;
  int64_t last = 0;
};
using LearnedKey = std::pair<std::string, std::string>;  // list, text
using LearnedCounts = std::map<LearnedKey, LearnedCount>;

struct WordsSnapshot {
  std::string installation;
  WordStates words;
};
struct LearnedSnapshot {
  std::string installation;
  LearnedCounts counts;
};

std::string formatWords(const WordsSnapshot& snapshot);
std::string formatLearned(const LearnedSnapshot& snapshot);
// False, and *why, when the text is not a whole snapshot of a known version.
bool parseWords(std::string_view text, WordsSnapshot& snapshot, std::string* why);
bool parseLearned(std::string_view text, LearnedSnapshot& snapshot, std::string* why);

// What a file of the folder is to the merge.
struct FileRole {
  enum class Kind { kOther, kWords, kLearned };
  Kind kind = Kind::kOther;
  std::string installation;  // the installation the file belongs to
  bool conflictCopy = false;
};
// Temporary files of sync engines and editors (.syncthing.*.tmp, ~*, .~lock*) and anything
// that is not a snapshot are kOther; a conflict copy (*.sync-conflict-*, "* (conflicted
// copy ...)") is the snapshot of the installation its name starts with.
FileRole classify(std::string_view fileName);

// An installation id: 16 lower-case hex digits.
bool isInstallationId(std::string_view text);
std::string wordsFileName(const std::string& installation);
std::string learnedFileName(const std::string& installation);

}  // namespace numberinput::sync
