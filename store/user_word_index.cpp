/*
 * Turns the user's word list into tables for look-up by code, by text, by prefix and by pattern.
 * build() gets each word's codes from codesOf() and gives each distinct word a rank, its position
 * in texts_; byCode_ holds sorted pairs of code and rank, and byText_ holds the ranks in the order
 * of their texts. The look-ups search or scan these tables and return words by ascending rank, so
 * a word placed earlier by build() is offered earlier.
 */
#include "store/user_word_index.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <unordered_map>

#include "store/character_strokes.h"
#include "store/word_code_rule.h"

namespace numberinput {

// A code given with the word is used alone and unchanged; otherwise codes are made from those of
// its characters. An empty result means the word cannot be used, and problem, if given, then says
// why.
std::vector<std::string> UserWordIndex::codesOf(const UserWord& word,
                                                const CharacterStrokes& strokes,
                                                std::string* problem) {
  if (!word.code.empty()) return {word.code};
  const std::vector<std::string_view> characters = UserWordsDocument::characters(word.word);
  if (characters.size() < 2) {
    if (problem) *problem = "one character needs its code after a tab";
    return {};
  }
  std::vector<const std::vector<std::string>*> codes;
  codes.reserve(characters.size());
  std::string missing;
  for (std::string_view character : characters) {
    const std::vector<std::string>* known = strokes.codes(character);
    // Unknown characters are gathered, each named once, so that one message covers the whole word.
    // The null pointers pushed for them never reach wordCodes(), as the function returns first.
    if (!known && missing.find(character) == std::string::npos) missing += character;
    codes.push_back(known);
  }
  if (!missing.empty()) {
    if (problem) *problem = missing + " has no stroke code in the tables";
    return {};
  }
  return wordCodes(codes, kMaxWordCodes);
}

std::shared_ptr<const UserWordIndex> UserWordIndex::build(const std::vector<UserWord>& words,
                                                          const CharacterStrokes& strokes,
                                                          std::vector<std::string>* rejected) {
  auto index = std::make_shared<UserWordIndex>();
  // More than a saving of time: at most one text is added per word, so this capacity keeps the
  // strings in place while ranks holds views of them.
  index->texts_.reserve(words.size());
  index->byCode_.reserve(words.size() * 2);
  // A word given twice (two codes, or again by use) keeps its first, best place.
  std::unordered_map<std::string_view, uint32_t> ranks;
  ranks.reserve(words.size());
  // Words not made by use are placed in the first pass, so they rank ahead of those made by use
  // wherever they stand in the list.
  for (bool madeByUse : {false, true}) {
    for (const UserWord& word : words) {
      if (word.madeByUse != madeByUse) continue;
      std::string problem;
      std::vector<std::string> codes = codesOf(word, strokes, &problem);
      // A word without codes takes no rank, so the ranks stay without gaps.
      if (codes.empty()) {
        if (rejected)
          rejected->push_back("line " + std::to_string(word.line) + ": " + word.word + ": " +
                              problem);
        continue;
      }
      auto [at, fresh] = ranks.try_emplace(word.word, static_cast<uint32_t>(index->texts_.size()));
      if (fresh) {
        // The view keys into texts_, which never reallocates (reserved above).
        index->texts_.push_back(word.word);
        ranks.erase(at);
        at = ranks.emplace(index->texts_.back(), static_cast<uint32_t>(index->texts_.size() - 1))
                 .first;
      }
      for (const std::string& code : codes) {
        // Digits 1-5, six at most: checked when the line was read or made by the word rule.
        uint32_t value = 0;
        std::from_chars(code.data(), code.data() + code.size(), value);
        index->byCode_.emplace_back(value, at->second);
      }
    }
  }
  // Pairs sort by code, then by rank, which is the order atCode() relies on. Sorting also brings
  // equal pairs together for unique(): a word listed twice with code 12 leaves a single entry.
  std::sort(index->byCode_.begin(), index->byCode_.end());
  index->byCode_.erase(std::unique(index->byCode_.begin(), index->byCode_.end()),
                       index->byCode_.end());
  // Sorted as views beside their ranks: no look-up through texts_ in every comparison.
  std::vector<std::pair<std::string_view, uint32_t>> byText;
  byText.reserve(index->texts_.size());
  for (uint32_t rank = 0; rank < index->texts_.size(); ++rank)
    byText.emplace_back(index->texts_[rank], rank);
  std::sort(byText.begin(), byText.end());
  index->byText_.reserve(byText.size());
  for (const auto& [text, rank] : byText) index->byText_.push_back(rank);
  return index;
}

std::vector<std::string> UserWordIndex::atCode(int64_t code) const {
  std::vector<std::string> out;
  // The upper limit also protects the cast below: 4294967297 would otherwise become code 1.
  if (code <= 0 || code > 999999) return out;
  // Rank 0 is the lowest there is, so the search stops at the first entry of this code.
  auto at = std::lower_bound(byCode_.begin(), byCode_.end(),
                             std::make_pair(static_cast<uint32_t>(code), uint32_t{0}));
  for (; at != byCode_.end() && at->first == code; ++at) out.push_back(texts_[at->second]);
  return out;
}

bool UserWordIndex::holds(const std::string& word) const {
  auto at =
      std::lower_bound(byText_.begin(), byText_.end(), word,
                       [&](uint32_t rank, const std::string& text) { return texts_[rank] < text; });
  // lower_bound() gives the first text not less than the word, which may be a different one, so
  // equality is still tested.
  return at != byText_.end() && texts_[*at] == word;
}

// Texts that share a prefix stand together in byText_, so the scan starts at the first and stops
// at the first that differs. For "ab" among "ab", "abc", "abd", "b" it finds "abc" and "abd"; the
// prefix itself is left out.
std::vector<std::string> UserWordIndex::continuing(const std::string& prefix) const {
  std::vector<uint32_t> found;
  auto at =
      std::lower_bound(byText_.begin(), byText_.end(), prefix,
                       [&](uint32_t rank, const std::string& text) { return texts_[rank] < text; });
  for (; at != byText_.end() && texts_[*at].compare(0, prefix.size(), prefix) == 0; ++at) {
    if (texts_[*at].size() > prefix.size()) found.push_back(*at);
  }
  // The matches were found in text order; sorting the ranks puts them back in order of preference.
  std::sort(found.begin(), found.end());
  std::vector<std::string> out;
  for (uint32_t rank : found) out.push_back(texts_[rank]);
  return out;
}

// Goes through all the codes, since a wildcard in the first place leaves no range to search. A
// pattern matches only codes of its own length.
std::vector<std::string> UserWordIndex::matching(const std::string& pattern, char wildcard) const {
  std::vector<uint32_t> found;
  for (const auto& [code, rank] : byCode_) {
    const std::string digits = std::to_string(code);
    if (digits.size() != pattern.size()) continue;
    bool match = true;
    for (size_t i = 0; match && i < pattern.size(); ++i)
      match = pattern[i] == wildcard || pattern[i] == digits[i];
    if (match) found.push_back(rank);
  }
  std::sort(found.begin(), found.end());
  // A word with several matching codes was found once for each: with codes 12 and 13 and the
  // pattern "1?", where '?' is the wildcard, its rank appears twice. unique() needs the sort above
  // to see the two side by side.
  found.erase(std::unique(found.begin(), found.end()), found.end());
  std::vector<std::string> out;
  for (uint32_t rank : found) out.push_back(texts_[rank]);
  return out;
}

}  // namespace numberinput
