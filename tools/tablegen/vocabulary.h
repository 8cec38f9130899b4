// The word and character vocabulary with frequency weights
// ("text<TAB>weight" rows), and its conversion to another script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

namespace numberinput::tablegen {

struct VocabularyEntry {
  std::string text;
  int64_t weight = 0;
};

struct Vocabulary {
  std::vector<VocabularyEntry> entries;  // sorted by text, each text once
  size_t rows = 0;                       // data rows read
  size_t malformed = 0;                  // rows dropped: no weight, bad UTF-8, ...
};

// Rows with the same text have their weights added up. Throws InputError when
// no row is usable or too many are malformed.
Vocabulary parseVocabulary(std::istream& in, const std::string& name);
Vocabulary loadVocabulary(const std::string& path);

// The same from a word list of "word weight [tag]" rows separated by blanks
// (the form of jieba's dict.txt); the tag is ignored.
Vocabulary parseWordList(std::istream& in, const std::string& name);
Vocabulary loadWordList(const std::string& path);

using TextConverter = std::function<std::string(const std::string&)>;

// Converts each entry's text and adds up the weights of entries that become
// the same text.
Vocabulary convertVocabulary(const Vocabulary& source, const TextConverter& convert);

// Blended weights are shares of this total.
inline constexpr double kBlendScale = 1e12;

// One vocabulary from two sources of different size and make: each entry's
// weight becomes its share of its own source's total, mixed `firstShare` to
// 1 - firstShare, times kBlendScale and rounded. An entry missing from one
// source counts 0 there. `firstShare` is within [0, 1].
Vocabulary blendVocabularies(const Vocabulary& first, const Vocabulary& second, double firstShare);

}  // namespace numberinput::tablegen
