#include "store/user_word_index.h"

#include <algorithm>

#include "store/character_strokes.h"
#include "store/word_code_rule.h"

namespace numberinput {

std::vector<std::string> UserWordIndex::codesOf(const UserWord& word,
                                                const CharacterStrokes& strokes,
                                                std::string* problem) {
  if (!word.code.empty()) return {word.code};
  const std::vector<std::string> characters = UserWordsDocument::characters(word.word);
  if (characters.size() < 2) {
    if (problem) *problem = "one character needs its code after a tab";
    return {};
  }
  std::vector<const std::vector<std::string>*> codes;
  std::string missing;
  for (const std::string& character : characters) {
    const std::vector<std::string>* known = strokes.codes(character);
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
  size_t rank = 0;
  for (bool madeByUse : {false, true}) {
    for (const UserWord& word : words) {
      if (word.madeByUse != madeByUse) continue;
      std::string problem;
      std::vector<std::string> codes = codesOf(word, strokes, &problem);
      if (codes.empty()) {
        if (rejected)
          rejected->push_back("line " + std::to_string(word.line) + ": " + word.word + ": " +
                              problem);
        continue;
      }
      const bool fresh = index->words_.insert(word.word).second;
      if (fresh) index->byText_.emplace_back(word.word, rank);
      for (std::string& code : codes) {
        std::vector<std::string>& list = index->byCode_[std::stoll(code)];
        if (std::find(list.begin(), list.end(), word.word) != list.end()) continue;
        list.push_back(word.word);
        index->coded_.push_back({std::move(code), word.word});
      }
      ++rank;
    }
  }
  std::sort(index->byText_.begin(), index->byText_.end());
  return index;
}

const std::vector<std::string>* UserWordIndex::atCode(int64_t code) const {
  auto found = byCode_.find(code);
  return found == byCode_.end() ? nullptr : &found->second;
}

std::vector<std::string> UserWordIndex::continuing(const std::string& prefix) const {
  std::vector<std::pair<size_t, std::string>> found;
  auto at = std::lower_bound(byText_.begin(), byText_.end(), std::make_pair(prefix, size_t{0}));
  for (; at != byText_.end() && at->first.compare(0, prefix.size(), prefix) == 0; ++at) {
    if (at->first.size() > prefix.size()) found.emplace_back(at->second, at->first);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> out;
  for (auto& [rank, word] : found) out.push_back(std::move(word));
  return out;
}

std::vector<std::string> UserWordIndex::matching(const std::string& pattern, char wildcard) const {
  std::vector<std::string> out;
  for (const Coded& entry : coded_) {
    if (entry.code.size() != pattern.size()) continue;
    bool match = true;
    for (size_t i = 0; match && i < pattern.size(); ++i)
      match = pattern[i] == wildcard || pattern[i] == entry.code[i];
    if (match && std::find(out.begin(), out.end(), entry.word) == out.end())
      out.push_back(entry.word);
  }
  return out;
}

}  // namespace numberinput
