// The user's word list as a user may leave it: reading never crashes; the reader of the
// lookups (readWords) takes the same words as the reader of the edits (parse), up to its cap;
// adding a word adds one line and removing one removes only its lines, every other line kept.
#include <algorithm>
#include <string>
#include <vector>

#include "store/character_strokes.h"
#include "store/user_words/user_word_index.h"
#include "store/user_words/user_words_document.h"
#include "tests/fuzz/file_fuzz_driver.h"

namespace numberinput::testing {

namespace {

// The two readers hold a missing code differently, as the number 0 in a WordLine and as an empty
// string in a UserWord, so 0 is turned into "" before comparing; 3525 is compared as "3525".
bool sameWord(const WordLine& a, const UserWord& b) {
  return a.word == b.word && (a.code == 0 ? std::string() : std::to_string(a.code)) == b.code &&
         a.madeByUse == b.madeByUse && a.line == b.line;
}

}  // namespace

void checkOne(const std::string& bytes) {
  std::vector<std::string> problems;
  UserWordsDocument document = UserWordsDocument::parse(bytes, &problems);
  const std::vector<UserWord>& words = document.words();
  // With three words the limits ask for 3, 1 and 0 of them: a cap that just fits, one that cuts
  // the list short, and one that lets nothing through.
  for (size_t limit : {words.size(), size_t{1}, size_t{0}}) {
    size_t unreadFrom = 0;
    std::vector<std::string> lookupProblems;
    std::vector<WordLine> read =
        UserWordsDocument::readWords(bytes, limit, &lookupProblems, &unreadFrom);
    const size_t expected = std::min(limit, words.size());
    if (read.size() != expected) fuzzFail("the two readers take different words", bytes);
    for (size_t i = 0; i < read.size(); ++i) {
      if (!sameWord(read[i], words[i])) fuzzFail("the two readers read a word apart", bytes);
    }
    if ((unreadFrom != 0) != (words.size() > limit) ||
        (unreadFrom != 0 && unreadFrom != words[limit].line))
      fuzzFail("the first line not read is not the first word past the cap", bytes);
  }
  // The words with codes of their own are looked up by them (no tables: no others).
  CharacterStrokes noTables;
  auto index = UserWordIndex::build(words, noTables, nullptr);
  for (const UserWord& word : words) {
    // An empty code would make std::stoll throw.
    if (word.code.empty()) continue;
    const std::vector<std::string> found = index->atCode(std::stoll(word.code));
    // Several words may share a code, so the word may stand anywhere in the list found.
    if (std::find(found.begin(), found.end(), word.word) == found.end() || !index->holds(word.word))
      fuzzFail("a word is not found under its own code", bytes);
  }

  const std::vector<std::string> before = linesOf(document.text());
  if (before != linesOf(bytes)) fuzzFail("a write without a change changed lines", bytes);
  // Edits go to copies, so the words and their line numbers keep describing the input for the
  // checks that follow.
  UserWordsDocument added = document;
  if (added.add("赵贵翁", "", false)) {
    std::vector<std::string> expected = before;
    expected.push_back("赵贵翁");
    if (linesOf(added.text()) != expected) fuzzFail("adding a word changed other lines", bytes);
  }
  if (!words.empty()) {
    // The input's length picks the word, so a failing input fails the same way when replayed: 10
    // bytes and three words give index 1.
    const std::string gone = words[bytes.size() % words.size()].word;
    UserWordsDocument removed = document;
    const size_t count = removed.remove(gone);
    std::vector<std::string> expected;
    for (size_t i = 0; i < before.size(); ++i) {
      bool itsLine = false;
      for (const UserWord& word : words)
        itsLine = itsLine || (word.line == i + 1 && word.word == gone);
      if (!itsLine) expected.push_back(before[i]);
    }
    if (count == 0 || linesOf(removed.text()) != expected)
      fuzzFail("removing a word changed other lines", bytes);
  }
}

}  // namespace numberinput::testing

// The first piece is also the word checkOne adds, so some inputs already hold it before the add.
const std::vector<std::string> kFuzzPieces = {"赵贵翁",
                                              "鲁镇",
                                              "快乐",
                                              "中",
                                              "\t",
                                              " ",
                                              "\n",
                                              "\r\n",
                                              "\r",
                                              "#",
                                              "# auto",
                                              "auto",
                                              "3525",
                                              "123456",
                                              "1234567",
                                              "0",
                                              "6",
                                              "\xE9",
                                              "\xFF",
                                              "\xEF\xBB\xBF",
                                              std::string(1, '\0'),
                                              "ab"};
