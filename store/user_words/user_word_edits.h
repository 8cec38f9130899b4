// Making words by hand: what the command line, the settings window and the terminal form do
// to the word list. Each change is one read-change-write of the file among processes.
#pragma once

#include <string>
#include <vector>

#include "store/character_strokes.h"

namespace numberinput {

struct WordEdit {
  enum class Status { kDone, kRejected, kFileError };
  Status status = Status::kDone;
  std::string message;             // for the user, when not done
  std::vector<std::string> codes;  // the word's codes, when added
};

struct ListedWord {
  std::string word;
  std::vector<std::string> codes;  // empty when the tables cannot code it
  bool madeByUse = false;
  std::string problem;  // why it has no code
};

// "赵贵翁", or "赵贵翁 122534" / "赵贵翁<TAB>122534" with a code of its own. A word whose
// characters the tables cannot code is rejected, naming them; a word already there is done.
WordEdit addUserWord(const std::string& path, const std::string& entry,
                     const CharacterStrokes& strokes);
// Rejected when the list has no such word.
WordEdit removeUserWord(const std::string& path, const std::string& word);
// The list's words in file order, with their codes; *problem when the file cannot be read.
std::vector<ListedWord> listUserWords(const std::string& path, const CharacterStrokes& strokes,
                                      std::string* problem);

}  // namespace numberinput
