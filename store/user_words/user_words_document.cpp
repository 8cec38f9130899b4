/*
 * Reads the word list's text into words, and edits it without disturbing the lines an edit does
 * not concern. A document keeps the lines as they stood beside the words parsed from them, and a
 * word's line number, counted from 1, ties the two together. Edits change the lines, then
 * reindex() parses them again so that the numbers fit. readWords() reads the same format into
 * light views for indexing, by the same splitLine() and problemOf(), and keeps no lines.
 */
#include "store/user_words/user_words_document.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "platform/text.h"
#include "platform/utf8.h"

namespace numberinput {
namespace {

// One line's parts: false for nothing (blank, comment).
bool splitLine(std::string_view line, std::string_view& word, std::string_view& code,
               bool& madeByUse) {
  std::string_view body = text::trimBlanks(line);
  if (body.empty() || body[0] == '#') return false;
  // A comment after the word: " # ..." ; "# auto" marks a word made by use.
  size_t hash = body.find('#');
  madeByUse = false;
  // "赵贵翁 122534 # auto" gives the word, the code "122534" and madeByUse. The mark must be the
  // whole comment: "# auto, old" does not count. A '#' right after the word starts a comment too.
  if (hash != std::string_view::npos) {
    madeByUse = text::trimBlanks(body.substr(hash + 1)) == UserWordsDocument::kMadeByUseMark;
    body = text::trimBlanks(body.substr(0, hash));
  }
  size_t blank = body.find_first_of(" \t");
  word = body.substr(0, blank);
  code =
      blank == std::string_view::npos ? std::string_view() : text::trimBlanks(body.substr(blank));
  return true;
}

// Empty when the parts make a word of the list, else why not.
std::string problemOf(std::string_view word, std::string_view code) {
  std::string problem = UserWordsDocument::checkWord(std::string(word));
  // A code is optional in the file, so an empty one is not put to checkCode(), which would refuse
  // it.
  if (problem.empty() && !code.empty()) problem = UserWordsDocument::checkCode(std::string(code));
  return problem;
}

// One line read: nothing (blank, comment) or a word; *problem when it makes no sense.
bool readLine(std::string_view line, UserWord& out, std::string& problem) {
  std::string_view word, code;
  // problem is left as it came, so the caller, starting with an empty one, can tell a blank line
  // or comment from a bad line.
  if (!splitLine(line, word, code, out.madeByUse)) return false;
  out.word = std::string(word);
  out.code = std::string(code);
  problem = problemOf(word, code);
  return problem.empty();
}

}  // namespace

std::vector<std::string_view> UserWordsDocument::characters(std::string_view word) {
  std::vector<std::string_view> out;
  out.reserve(word.size() / 3 + 1);
  for (size_t i = 0; i < word.size();) {
    const size_t length = utf8::stepLength(word, i);
    // The parts are views into word, so they must not outlive its text.
    out.push_back(word.substr(i, length));
    i += length;
  }
  return out;
}

std::string UserWordsDocument::checkWord(const std::string& word) {
  if (word.empty()) return "no word";
  if (!text::isValidUtf8(word)) return "not UTF-8 text";
  // Checking by bytes is enough: in UTF-8 the bytes of a longer character are 0x80 or above and
  // match none of these. As signed char they would be negative, and fall under 0x20.
  for (unsigned char c : word) {
    if (c < 0x20 || c == 0x7F || c == ' ' || c == '#') return "a word has no blanks, controls or #";
  }
  // Bytes, not characters: 256 bytes hold 85 characters of three bytes.
  if (word.size() > 256) return "longer than any word";
  return "";
}

std::string UserWordsDocument::checkCode(const std::string& code) {
  if (code.empty() || code.size() > kMaxCodeLength ||
      !std::all_of(code.begin(), code.end(), [](char c) { return c >= '1' && c <= '5'; }))
    return "the code \"" + code + "\" is not 1 to 6 strokes 1-5";
  return "";
}

UserWordsDocument UserWordsDocument::parse(const std::string& text,
                                           std::vector<std::string>* problems) {
  UserWordsDocument document;
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  document.lines_.reserve(lines);
  document.words_.reserve(lines);
  size_t start = 0;
  // A last line without "\n" is taken too, and a "\n" at the very end opens no empty line after
  // it.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Kept with its own "\r", so that a write gives every line back as it was.
    std::string line = text.substr(start, end - start);
    // One such line is enough for lineFor() to end new lines the same way.
    if (!line.empty() && line.back() == '\r') document.crlf_ = true;
    document.lines_.push_back(std::move(line));
    start = end + 1;
  }
  for (size_t i = 0; i < document.lines_.size(); ++i) {
    UserWord word;
    std::string problem;
    std::string_view line = document.lines_[i];
    // Just the view is shortened; the line in lines_ keeps its ending.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A byte-order mark some editors write stays in the file but is no part of the word.
    if (i == 0 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    if (readLine(line, word, problem)) {
      word.line = i + 1;
      document.words_.push_back(std::move(word));
    } else if (!problem.empty() && problems) {
      problems->push_back("line " + std::to_string(i + 1) + ": " + problem + ", skipped");
    }
  }
  return document;
}

std::vector<WordLine> UserWordsDocument::readWords(std::string_view text, size_t limit,
                                                   std::vector<std::string>* problems,
                                                   size_t* unreadFrom) {
  std::vector<WordLine> words;
  // At most a word a line: grown step by step, the list would cost half as much again.
  words.reserve(
      std::min(limit, static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1));
  if (unreadFrom) *unreadFrom = 0;
  // A list of a million lines of wreckage is told by its first lines.
  constexpr size_t kToldProblems = 100;
  size_t untold = 0;
  size_t start = 0;
  for (size_t number = 1; start < text.size(); ++number) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    WordLine word;
    std::string_view code;
    if (!splitLine(line, word.word, code, word.madeByUse)) continue;
    const std::string problem = problemOf(word.word, code);
    if (problem.empty()) {
      // Tested when one more good word turns up, so a list of exactly limit words leaves
      // *unreadFrom at 0, and blank or bad lines do not use up the limit.
      if (words.size() == limit) {
        if (unreadFrom) *unreadFrom = number;
        break;
      }
      // Digits 1-5, six at most: checked above.
      for (char digit : code) word.code = word.code * 10 + static_cast<uint32_t>(digit - '0');
      word.line = number;
      words.push_back(word);
    } else if (problems) {
      // Starting from an empty list, 250 bad lines give 100 messages and one that counts the other
      // 150.
      if (problems->size() < kToldProblems)
        problems->push_back("line " + std::to_string(number) + ": " + problem + ", skipped");
      else
        ++untold;
    }
  }
  if (untold > 0)
    problems->push_back(std::to_string(untold) + " more lines that make no sense, skipped");
  return words;
}

void UserWordsDocument::reindex() {
  std::string joined;
  for (const std::string& line : lines_) joined += line + "\n";
  // Kept across the parse: once the last line with "\r" is removed, parsing alone would turn the
  // flag off and new lines would end differently.
  bool crlf = crlf_;
  *this = parse(joined);
  crlf_ = crlf;
}

bool UserWordsDocument::contains(const std::string& word) const {
  return std::any_of(words_.begin(), words_.end(),
                     [&](const UserWord& entry) { return entry.word == word; });
}

bool UserWordsDocument::add(const std::string& word, const std::string& code, bool madeByUse) {
  // The code counts as well: a word may have several lines with different codes, and a line
  // without a code differs from one with it.
  for (const UserWord& entry : words_) {
    if (entry.word == word && entry.code == code) return false;
  }
  lines_.push_back(lineFor(word, code, madeByUse));
  reindex();
  return true;
}

std::string UserWordsDocument::lineFor(const std::string& word, const std::string& code,
                                       bool madeByUse) const {
  // For example "赵贵翁", a tab, "122534", a tab and the mark after "# ", which splitLine() takes
  // apart again.
  std::string line = word;
  if (!code.empty()) line += "\t" + code;
  if (madeByUse) line += std::string("\t# ") + kMadeByUseMark;
  if (crlf_) line += '\r';
  return line;
}

size_t UserWordsDocument::remove(const std::string& word) {
  size_t removed = 0;
  for (auto entry = words_.rbegin(); entry != words_.rend(); ++entry) {
    if (entry->word != word) continue;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(entry->line - 1));
    ++removed;
  }
  if (removed) reindex();
  return removed;
}

size_t UserWordsDocument::change(const std::vector<UserWord>& added,
                                 const std::vector<std::string>& removed) {
  std::unordered_set<std::string> gone(removed.begin(), removed.end());
  std::unordered_set<std::string> present;
  // Lines are marked first and left out in one pass, instead of shifting the rest of the list for
  // each one removed.
  std::vector<bool> drop(lines_.size(), false);
  size_t changed = 0;
  for (const UserWord& entry : words_) {
    if (gone.count(entry.word)) {
      drop[entry.line - 1] = true;
      ++changed;
    } else {
      present.insert(entry.word);
    }
  }
  std::vector<std::string> kept;
  kept.reserve(lines_.size() + added.size());
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (!drop[i]) kept.push_back(std::move(lines_[i]));
  }
  for (const UserWord& entry : added) {
    // Here the word alone decides, unlike in add(): one still in the list, or given earlier in
    // added, is passed over whatever its code. A word both removed and added loses its old lines
    // and gets a new one at the end.
    if (!present.insert(entry.word).second) continue;
    kept.push_back(lineFor(entry.word, entry.code, entry.madeByUse));
    ++changed;
  }
  // Needed even when nothing changed, because the strings were moved out of lines_ above; in that
  // case the words still fit and reindexing is left out.
  lines_ = std::move(kept);
  if (changed) reindex();
  return changed;
}

size_t UserWordsDocument::removeMadeByUse() {
  size_t removed = 0;
  // Backwards for the same reason as in remove(): the line numbers still to be used stay right.
  for (auto entry = words_.rbegin(); entry != words_.rend(); ++entry) {
    if (!entry->madeByUse) continue;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(entry->line - 1));
    ++removed;
  }
  if (removed) reindex();
  return removed;
}

std::string UserWordsDocument::text() const {
  std::string out;
  // A "\r" is still part of its line, so "\n" is all that is added; a last line that had none gets
  // one.
  for (const std::string& line : lines_) out += line + "\n";
  return out;
}

}  // namespace numberinput
