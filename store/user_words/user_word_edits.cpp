/*
 * Carries a change made by hand from the user's text to the word list's file, and turns the
 * outcome into something to show. Adding checks the code, the word and whether it can be coded
 * before touching the file. Both edits go through UserWords::edit(), while listing reads and
 * parses the file and changes nothing.
 */
#include "store/user_words/user_word_edits.h"

#include "platform/guarded_file.h"
#include "store/user_words/user_word_index.h"
#include "store/user_words/user_words.h"

namespace numberinput {

WordEdit addUserWord(const std::string& path, const std::string& entry,
                     const CharacterStrokes& strokes) {
  WordEdit result;
  auto reject = [&](const std::string& why) {
    result.status = WordEdit::Status::kRejected;
    result.message = why;
    return result;
  };
  UserWord word;
  size_t blank = entry.find_first_of(" \t");
  word.word = entry.substr(0, blank);
  if (blank != std::string::npos) {
    // Blanks at the end are not trimmed: "赵贵翁 " gives an empty code, which checkCode() refuses,
    // rather than a word without one.
    size_t code = entry.find_first_not_of(" \t", blank);
    word.code = code == std::string::npos ? "" : entry.substr(code);
    if (std::string why = UserWordsDocument::checkCode(word.code); !why.empty()) return reject(why);
  }
  if (std::string why = UserWordsDocument::checkWord(word.word); !why.empty())
    return reject("\"" + word.word + "\": " + why);
  std::string problem;
  result.codes = UserWordIndex::codesOf(word, strokes, &problem);
  if (result.codes.empty()) return reject(word.word + ": " + problem);
  std::string message;
  // add() returns false for a word already there with the same code; edit() then returns true
  // without writing, so the status stays kDone.
  if (!UserWords::edit(
          path,
          [&](UserWordsDocument& document) { return document.add(word.word, word.code, false); },
          &message)) {
    result.status = WordEdit::Status::kFileError;
    result.message = message;
  }
  return result;
}

WordEdit removeUserWord(const std::string& path, const std::string& word) {
  WordEdit result;
  size_t removed = 0;
  std::string message;
  if (!UserWords::edit(
          path,
          [&](UserWordsDocument& document) {
            removed = document.remove(word);
            return removed > 0;
          },
          &message)) {
    result.status = WordEdit::Status::kFileError;
    result.message = message;
  } else if (removed == 0) {
    // edit() succeeds for an unchanged document too, so the count tells a missing word from a
    // removed one.
    result.status = WordEdit::Status::kRejected;
    result.message = word + " is not in the word list";
  }
  return result;
}

std::vector<ListedWord> listUserWords(const std::string& path, const CharacterStrokes& strokes,
                                      std::string* problem) {
  std::vector<ListedWord> out;
  guarded_file::ReadResult file = guarded_file::read(path);
  if (file.kind == guarded_file::ReadResult::Kind::kUnreadable) {
    if (problem) *problem = path + " " + file.why;
    return out;
  }
  const UserWordsDocument document = UserWordsDocument::parse(file.text);
  for (const UserWord& word : document.words()) {
    ListedWord listed{word.word, {}, word.madeByUse, {}};
    // A word that cannot be coded stays in the result with its own problem; *problem is for the
    // file alone.
    listed.codes = UserWordIndex::codesOf(word, strokes, &listed.problem);
    out.push_back(std::move(listed));
  }
  return out;
}

}  // namespace numberinput
