#include "tools/tablegen/vocabulary.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include "tools/tablegen/input_error.h"
#include "tools/tablegen/utf8.h"

namespace numberinput::tablegen {

namespace {

constexpr double kMaxMalformedShare = 0.01;

// Sorts by text and merges equal texts by adding their weights.
void sortAndMerge(std::vector<VocabularyEntry>& entries) {
  std::sort(entries.begin(), entries.end(),
            [](const VocabularyEntry& a, const VocabularyEntry& b) { return a.text < b.text; });
  std::vector<VocabularyEntry> merged;
  merged.reserve(entries.size());
  for (auto& entry : entries) {
    if (!merged.empty() && merged.back().text == entry.text) {
      merged.back().weight += entry.weight;
    } else {
      merged.push_back(std::move(entry));
    }
  }
  entries = std::move(merged);
}

}  // namespace

Vocabulary parseVocabulary(std::istream& in, const std::string& name) {
  Vocabulary vocabulary;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    ++vocabulary.rows;
    const size_t tab = line.find('\t');
    if (tab == 0 || tab == std::string::npos) {
      ++vocabulary.malformed;
      continue;
    }
    const char* first = line.data() + tab + 1;
    const char* last = line.data() + line.size();
    int64_t weight = 0;
    const auto [end, ec] = std::from_chars(first, last, weight);
    std::string text = line.substr(0, tab);
    if (ec != std::errc() || end != last || first == last || weight < 0 || !splitCodePoints(text)) {
      ++vocabulary.malformed;
      continue;
    }
    vocabulary.entries.push_back({std::move(text), weight});
  }
  if (in.bad()) throw InputError(name + ": read error");
  if (vocabulary.entries.empty()) throw InputError(name + ": no \"text<TAB>weight\" rows");
  if (static_cast<double>(vocabulary.malformed) >
      kMaxMalformedShare * static_cast<double>(vocabulary.rows)) {
    throw InputError(name + ": " + std::to_string(vocabulary.malformed) + " of " +
                     std::to_string(vocabulary.rows) +
                     " rows are malformed; not a \"text<TAB>weight\" vocabulary");
  }
  sortAndMerge(vocabulary.entries);
  return vocabulary;
}

Vocabulary loadVocabulary(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError(path + ": cannot open the vocabulary");
  return parseVocabulary(in, path);
}

Vocabulary convertVocabulary(const Vocabulary& source, const TextConverter& convert) {
  Vocabulary out;
  out.rows = source.rows;
  out.malformed = source.malformed;
  out.entries.reserve(source.entries.size());
  for (const auto& entry : source.entries)
    out.entries.push_back({convert(entry.text), entry.weight});
  sortAndMerge(out.entries);
  return out;
}

}  // namespace numberinput::tablegen
