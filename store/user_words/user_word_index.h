// The user's words as the engine looks them up: by code, by beginning (associations) and by a
// code with wildcard strokes. Built once per version of the word list, never changed after, so
// that the typing thread reads it without a lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/user_words/user_words_document.h"

namespace numberinput {

class CharacterStrokes;

class UserWordIndex {
 public:
  // Hand-made words rank before words made by use, each in the order of the file. A word
  // without a code is coded by the word rule from strokes; one it cannot code is left out and
  // described in *rejected ("line 4: 赵贵翁: 翁 has no stroke code in the tables").
  static std::shared_ptr<const UserWordIndex> build(const std::vector<WordLine>& words,
                                                    const CharacterStrokes& strokes,
                                                    std::vector<std::string>* rejected);
  static std::shared_ptr<const UserWordIndex> build(const std::vector<UserWord>& words,
                                                    const CharacterStrokes& strokes,
                                                    std::vector<std::string>* rejected);

  // A word's codes by the word rule; empty and *problem when a character cannot be coded.
  static std::vector<std::string> codesOf(const UserWord& word, const CharacterStrokes& strokes,
                                          std::string* problem);

  // The words of a code, best first.
  std::vector<std::string> atCode(int64_t code) const;
  // The words that begin with prefix and are longer, best first.
  std::vector<std::string> continuing(const std::string& prefix) const;
  // The words of every code the pattern matches ('6' stands for any stroke), best first.
  std::vector<std::string> matching(const std::string& pattern, char wildcard) const;
  bool holds(const std::string& word) const;
  size_t size() const { return starts_.empty() ? 0 : starts_.size() - 1; }

 private:
  friend class UserWordCache;  // writes and reads the lists below

  std::string_view text(uint32_t rank) const {
    return std::string_view(texts_).substr(starts_[rank], starts_[rank + 1] - starts_[rank]);
  }

  // Every word once, best first, one after the other: a word's place is its rank, its text
  // from starts_[rank] to starts_[rank + 1]. (A string each would cost 32 bytes a word more.)
  std::string texts_;
  std::vector<uint32_t> starts_;
  // code << 32 | rank, sorted: a code's words are a range, best first.
  std::vector<uint64_t> byCode_;
  // Ranks sorted by text: a beginning is a range.
  std::vector<uint32_t> byText_;
};

}  // namespace numberinput
