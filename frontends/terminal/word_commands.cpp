/*
 * Applies the additions, then the removals, then prints the list, carrying on after a failed word.
 * The listing goes to out, messages go to errors, and one status gathers the highest code of all
 * steps.
 */
#include "frontends/terminal/word_commands.h"

#include <algorithm>
#include <filesystem>

#include "store/user_words/user_word_edits.h"

namespace numberinput {

namespace {

std::string joined(const std::vector<std::string>& codes) {
  std::string out;
  for (const std::string& code : codes) out += (out.empty() ? "" : " ") + code;
  return out;
}

}  // namespace

int runWordCommands(const std::vector<std::string>& add, const std::vector<std::string>& remove,
                    bool list, const std::string& resourceDir, const std::string& wordsPath,
                    std::ostream& out, std::ostream& errors) {
  CharacterStrokes strokes;
  // Removal takes no stroke codes, so a run that only removes words skips loading the tables.
  if (!add.empty() || list) {
    for (const char* table : {"QorUsb.db", "Qor_CHT.dat"}) {
      std::string error;
      const std::string path = (std::filesystem::path(resourceDir) / table).string();
      // A table that fails to load costs only a warning: status stays 0 and the loop goes on.
      if (!strokes.addTable(path, &error))
        errors << "numberinput: warning: no stroke codes from " << error << "\n";
    }
  }
  int status = 0;
  auto report = [&](const WordEdit& edit, const char* option) {
    if (edit.status == WordEdit::Status::kDone) return;
    errors << "numberinput: " << option << ": " << edit.message << "\n";
    int failure = edit.status == WordEdit::Status::kFileError ? 1 : 2;
    // The highest code wins whatever the order: a rejected word (2) followed by a file error (1)
    // still returns 2.
    if (failure > status) status = failure;
  };
  for (const std::string& word : add) report(addUserWord(wordsPath, word, strokes), "--add-word");
  for (const std::string& word : remove) report(removeUserWord(wordsPath, word), "--remove-word");
  if (list) {
    std::string problem;
    for (const ListedWord& word : listUserWords(wordsPath, strokes, &problem)) {
      // A word without codes shows its own problem in parentheses; a problem with the listing
      // itself is reported after the loop.
      out << word.word << "\t"
          << (word.codes.empty() ? "(" + word.problem + ")" : joined(word.codes))
          << (word.madeByUse ? "\t# auto" : "") << "\n";
    }
    if (!problem.empty()) {
      errors << "numberinput: --list-words: " << problem << "\n";
      status = std::max(status, 1);
    }
  }
  return status;
}

}  // namespace numberinput
