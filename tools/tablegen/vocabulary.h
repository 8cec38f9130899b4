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

using TextConverter = std::function<std::string(const std::string&)>;

// Converts each entry's text and adds up the weights of entries that become
// the same text.
Vocabulary convertVocabulary(const Vocabulary& source, const TextConverter& convert);

}  // namespace numberinput::tablegen
