/*
 * Turns the word list into sorted arrays of numbers and answers lookups by searching them. build()
 * gives the words it keeps provisional ranks, merges repeated words into the best of these, then
 * fills the text, code and text-order lists with the final ranks. A smaller rank is a better word,
 * so lookups get their best-first order from the ranks.
 */
#include "store/user_words/user_word_index.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "store/character_strokes.h"
#include "store/word_code_rule.h"

namespace numberinput {

namespace {

// Each character's stroke codes, in *codes; false and *problem when the word rule cannot code
// the word.
bool lookUp(std::string_view word, const CharacterStrokes& strokes,
            std::vector<const std::vector<std::string>*>& codes, std::string* problem) {
  codes.clear();
  const std::vector<std::string_view> characters = UserWordsDocument::characters(word);
  if (characters.size() < 2) {
    if (problem) *problem = "one character needs its code after a tab";
    return false;
  }
  std::string missing;
  for (std::string_view character : characters) {
    const std::vector<std::string>* known = strokes.codes(character);
    // A character repeated in the word is named once. A null does get into codes here, but then
    // missing is not empty and the caller gets false.
    if (!known && missing.find(character) == std::string::npos) missing += character;
    codes.push_back(known);
  }
  if (!missing.empty()) {
    if (problem) *problem = missing + " has no stroke code in the tables";
    return false;
  }
  return true;
}

// The first eight bytes of a text as one number, in the order of the bytes: most comparisons of
// two words end there (a word holds no NUL byte, so the padding sorts first, as a shorter text).
uint64_t head(std::string_view text) {
  // The first byte goes highest, so the integers compare as the texts do: "ab" gives
  // 0x6162000000000000. Without the cast to unsigned char, bytes from 0x80 up could be
  // sign-extended and spoil the order.
  uint64_t value = 0;
  for (size_t i = 0; i < 8; ++i)
    value = (value << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
  return value;
}

// A word by text, and the copies of one word by rank.
struct SortedText {
  uint64_t head;
  std::string_view text;
  uint32_t rank;
  bool operator<(const SortedText& other) const {
    if (head != other.head) return head < other.head;
    // Equal heads mean that the first eight bytes agree, or the whole of a shorter text, so just
    // the rest is compared.
    const size_t same = std::min<size_t>(8, std::min(text.size(), other.text.size()));
    if (const int order = text.substr(same).compare(other.text.substr(same))) return order < 0;
    // Copies of one word come out with the smallest rank first, which the merging in build()
    // relies on.
    return rank < other.rank;
  }
};

constexpr uint64_t codeRank(uint32_t code, uint32_t rank) {
  // Sorting these numbers orders by code first and by rank within a code; a cast to uint32_t gives
  // the rank back.
  return (uint64_t{code} << 32) | rank;
}

}  // namespace

std::vector<std::string> UserWordIndex::codesOf(const UserWord& word,
                                                const CharacterStrokes& strokes,
                                                std::string* problem) {
  // The word's own code replaces the word rule, which is how a single character can be listed:
  // lookUp() refuses fewer than two.
  if (!word.code.empty()) return {word.code};
  std::vector<const std::vector<std::string>*> codes;
  if (!lookUp(word.word, strokes, codes, problem)) return {};
  return wordCodes(codes, kMaxWordCodes);
}

// Runs for the whole list whenever it changed: codes are numbers, the lists reused from word to
// word, and texts sorted mostly by integer.
std::shared_ptr<const UserWordIndex> UserWordIndex::build(const std::vector<UserWord>& words,
                                                          const CharacterStrokes& strokes,
                                                          std::vector<std::string>* rejected) {
  std::vector<WordLine> lines;
  lines.reserve(words.size());
  for (const UserWord& word : words) {
    WordLine line{word.word, 0, word.madeByUse, word.line};
    // An empty code leaves line.code at 0, which the other build() takes as no code of its own.
    std::from_chars(word.code.data(), word.code.data() + word.code.size(), line.code);
    lines.push_back(line);
  }
  return build(lines, strokes, rejected);
}

std::shared_ptr<const UserWordIndex> UserWordIndex::build(const std::vector<WordLine>& words,
                                                          const CharacterStrokes& strokes,
                                                          std::vector<std::string>* rejected) {
  // The words kept, in rank order, as views into `words`.
  std::vector<std::string_view> texts;
  texts.reserve(words.size());
  std::vector<uint64_t> byCode;
  byCode.reserve(words.size() * 2);
  std::vector<const std::vector<std::string>*> characterCodes;
  std::vector<uint32_t> codes;
  std::string problem;
  for (bool madeByUse : {false, true}) {
    for (const WordLine& word : words) {
      if (word.madeByUse != madeByUse) continue;
      codes.clear();
      problem.clear();
      if (word.code != 0) {
        codes.push_back(word.code);
      } else if (lookUp(word.word, strokes, characterCodes, &problem)) {
        appendWordCodeValues(characterCodes, kMaxWordCodes, &codes);
      }
      if (codes.empty()) {
        if (rejected)
          rejected->push_back("line " + std::to_string(word.line) + ": " + std::string(word.word) +
                              ": " + problem);
        continue;
      }
      // Provisional, as repeated words are counted too; byCode is rewritten once they are merged.
      const auto rank = static_cast<uint32_t>(texts.size());
      texts.push_back(word.word);
      for (uint32_t code : codes) byCode.push_back(codeRank(code, rank));
    }
  }

  std::vector<SortedText> sorted;
  sorted.reserve(texts.size());
  for (uint32_t rank = 0; rank < texts.size(); ++rank)
    sorted.push_back({head(texts[rank]), texts[rank], rank});
  std::sort(sorted.begin(), sorted.end());
  // A word given twice (two codes, or again by use) keeps its first, best place: its later
  // copies give it their codes and go.
  std::vector<uint32_t> first(texts.size());
  // With A, B, A kept as ranks 0, 1, 2, the sorted order is A0, A2, B1, so first becomes 0, 1, 0.
  // Copies stand side by side, so a look at the neighbour is enough, and a third copy gets the
  // first rank through the second.
  for (size_t i = 0; i < sorted.size(); ++i) {
    const bool copy = i > 0 && sorted[i].text == sorted[i - 1].text;
    first[sorted[i].rank] = copy ? first[sorted[i - 1].rank] : sorted[i].rank;
  }
  std::vector<uint32_t> place(texts.size());
  uint32_t places = 0;
  size_t bytes = 0;
  for (uint32_t rank = 0; rank < texts.size(); ++rank) {
    // first[rank] is never above rank, so its place is already set when a copy asks for it. In the
    // example above place becomes 0, 1, 0 and places 2.
    place[rank] = first[rank] == rank ? places++ : place[first[rank]];
    if (first[rank] == rank) bytes += texts[rank].size();
  }
  auto index = std::make_shared<UserWordIndex>();
  index->texts_.reserve(bytes);
  index->starts_.reserve(places + 1);
  for (uint32_t rank = 0; rank < texts.size(); ++rank) {
    if (first[rank] != rank) continue;
    index->starts_.push_back(static_cast<uint32_t>(index->texts_.size()));
    index->texts_.append(texts[rank]);
  }
  // One more start, the end of the last text, lets text() measure the last word like the others;
  // size() subtracts it again.
  index->starts_.push_back(static_cast<uint32_t>(index->texts_.size()));
  index->byText_.reserve(places);
  for (const SortedText& entry : sorted) {
    if (first[entry.rank] == entry.rank) index->byText_.push_back(place[entry.rank]);
  }
  // Copies now take the place of their first, so the order may be lost and a word may stand twice
  // at one code: hence the sort and unique below.
  for (uint64_t& entry : byCode)
    entry = codeRank(static_cast<uint32_t>(entry >> 32), place[static_cast<uint32_t>(entry)]);
  std::sort(byCode.begin(), byCode.end());
  byCode.erase(std::unique(byCode.begin(), byCode.end()), byCode.end());
  byCode.shrink_to_fit();
  index->byCode_ = std::move(byCode);
  return index;
}

std::vector<std::string> UserWordIndex::atCode(int64_t code) const {
  std::vector<std::string> out;
  // Checked before the narrowing to 32 bits, so that a larger code cannot wrap round to a valid
  // one.
  if (code <= 0 || code > 999999) return out;
  const auto value = static_cast<uint32_t>(code);
  auto at = std::lower_bound(byCode_.begin(), byCode_.end(), codeRank(value, 0));
  // Rank 0 of the next code ends the range: for code 12, the entries from 12 << 32 up to, not
  // including, 13 << 32.
  auto end = std::lower_bound(at, byCode_.end(), codeRank(value + 1, 0));
  out.reserve(static_cast<size_t>(end - at));
  for (; at != end; ++at) out.emplace_back(text(static_cast<uint32_t>(*at)));
  return out;
}

bool UserWordIndex::holds(const std::string& word) const {
  // The search needs byText_ in the order of string_view's own <, which SortedText gives.
  auto at =
      std::lower_bound(byText_.begin(), byText_.end(), std::string_view(word),
                       [&](uint32_t rank, std::string_view other) { return text(rank) < other; });
  return at != byText_.end() && text(*at) == word;
}

std::vector<std::string> UserWordIndex::continuing(const std::string& prefix) const {
  std::vector<uint32_t> found;
  auto at =
      std::lower_bound(byText_.begin(), byText_.end(), std::string_view(prefix),
                       [&](uint32_t rank, std::string_view other) { return text(rank) < other; });
  // Words with the prefix stand together, so the walk stops at the first without it. They come in
  // text order, hence the sort by rank.
  for (; at != byText_.end() && text(*at).substr(0, prefix.size()) == prefix; ++at) {
    if (text(*at).size() > prefix.size()) found.push_back(*at);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> out;
  for (uint32_t rank : found) out.emplace_back(text(rank));
  return out;
}

std::vector<std::string> UserWordIndex::matching(const std::string& pattern, char wildcard) const {
  std::vector<uint32_t> found;
  for (uint64_t entry : byCode_) {
    // The code's digits from the last, against the pattern's from its end.
    uint32_t code = static_cast<uint32_t>(entry >> 32);
    size_t i = pattern.size();
    // Both must run out together, or the lengths differ. With '6' as wildcard, "162" matches 132
    // (2, any, 1), but 32 is used up with one pattern stroke left.
    for (; i > 0 && code > 0; --i, code /= 10) {
      if (pattern[i - 1] != wildcard && pattern[i - 1] != static_cast<char>('0' + code % 10)) break;
    }
    if (i == 0 && code == 0) found.push_back(static_cast<uint32_t>(entry));
  }
  std::sort(found.begin(), found.end());
  // A word with two matching codes was found twice.
  found.erase(std::unique(found.begin(), found.end()), found.end());
  std::vector<std::string> out;
  for (uint32_t rank : found) out.emplace_back(text(rank));
  return out;
}

}  // namespace numberinput
