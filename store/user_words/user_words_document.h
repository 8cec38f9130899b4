// The text of the user's word list as the user may write it by hand: one word a line, an
// optional code after a tab or blanks, "#" comments, blank lines. Reading keeps every line, so
// that adding or removing a word rewrites only that word's line and every comment, the order
// and the lines that make no sense survive a write. Words made by use carry "# auto".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace numberinput {

struct UserWord {
  std::string word;
  std::string code;  // digits 1-5 given on the line; empty: the word rule gives the codes
  bool madeByUse = false;
  size_t line = 0;  // 1-based, for messages
};

// A word as the lookups read it, without the lines around it: a view into the list's text (valid
// while the text is), its code as a number (0: none, the word rule gives the codes).
struct WordLine {
  std::string_view word;
  uint32_t code = 0;
  bool madeByUse = false;
  size_t line = 0;
};

class UserWordsDocument {
 public:
  static constexpr const char* kMadeByUseMark = "auto";
  static constexpr size_t kMaxCodeLength = 6;

  // Lines that make no sense are kept, not read, and described in *problems, one each
  // ("line 3: ...").
  static UserWordsDocument parse(const std::string& text,
                                 std::vector<std::string>* problems = nullptr);
  // Only the words, as parse() reads them, and at most `limit` of them: what the lookups need,
  // without the lines an edit keeps. *unreadFrom is the line from which on the text was not
  // read (0 when it was read whole).
  static std::vector<WordLine> readWords(std::string_view text, size_t limit,
                                         std::vector<std::string>* problems, size_t* unreadFrom);

  // Empty when text can be a word of the list, else why not (for the user).
  static std::string checkWord(const std::string& word);
  // Empty when code can be a word's code, else why not.
  static std::string checkCode(const std::string& code);
  // The word's characters, one view into word each (the text is valid UTF-8).
  static std::vector<std::string_view> characters(std::string_view word);

  const std::vector<UserWord>& words() const { return words_; }
  bool contains(const std::string& word) const;
  // Adds a line at the end; false when the word is there already with that code (or with no
  // code, when code is empty).
  bool add(const std::string& word, const std::string& code, bool madeByUse);
  // Removes every line of the word; how many.
  size_t remove(const std::string& word);
  size_t removeMadeByUse();
  // Many changes at once, the lines read again only once: removes every line of the words in
  // removed, then adds a line at the end for each word of added (word, code, madeByUse) that
  // has no line yet. How many lines went and came.
  size_t change(const std::vector<UserWord>& added, const std::vector<std::string>& removed);
  std::string text() const;

 private:
  void reindex();
  // A new line for a word, with the file's own line end.
  std::string lineFor(const std::string& word, const std::string& code, bool madeByUse) const;

  std::vector<std::string> lines_;  // without their line ends
  std::vector<UserWord> words_;
  bool crlf_ = false;
};

}  // namespace numberinput
