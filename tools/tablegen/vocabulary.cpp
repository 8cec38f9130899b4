/*
 * Reads weighted text rows in two layouts, converts their texts and blends two vocabularies. Both
 * layouts share parseRows, which drops bad rows, counts them and gives up when they exceed a fixed
 * share. Parsing and conversion end in sortAndMerge, which establishes the order and uniqueness
 * that the single merge pass of blendVocabularies depends on.
 */
#include "tools/tablegen/vocabulary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>

#include "tools/tablegen/input_error.h"
#include "tools/tablegen/utf8.h"

namespace numberinput::tablegen {

namespace {

// Up to this share of bad rows is tolerated; beyond it the input is taken to be in another format.
constexpr double kMaxMalformedShare = 0.01;

// Sorts by text and merges equal texts by adding their weights.
void sortAndMerge(std::vector<VocabularyEntry>& entries) {
  // Sorting puts equal texts next to each other, so comparing with the last merged entry is enough
  // to find repeats.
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

enum class RowForm { kTabbed, kBlankSeparated };

// The name is used just in error messages. Blank lines and lines starting with '#' don't count as
// rows, so they don't affect the malformed share.
Vocabulary parseRows(std::istream& in, const std::string& name, RowForm form) {
  const char separator = form == RowForm::kTabbed ? '\t' : ' ';
  const char* shape = form == RowForm::kTabbed ? "\"text<TAB>weight\"" : "\"word weight [tag]\"";
  Vocabulary vocabulary;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    ++vocabulary.rows;
    const size_t tab = line.find(separator);
    // A separator in first place means an empty text.
    if (tab == 0 || tab == std::string::npos) {
      ++vocabulary.malformed;
      continue;
    }
    const char* first = line.data() + tab + 1;
    const char* last = line.data() + line.size();
    if (form == RowForm::kBlankSeparated) {
      // Whatever follows the weight (jieba's part-of-speech tag) is not used.
      if (const size_t tag = line.find(separator, tab + 1); tag != std::string::npos) {
        // In "中国 129470 ns" the weight now ends before the second blank. Without a tag it runs to
        // the end of the line.
        last = line.data() + tag;
      }
    }
    int64_t weight = 0;
    const auto [end, ec] = std::from_chars(first, last, weight);
    std::string text = line.substr(0, tab);
    // from_chars stops at the first character that isn't a digit, so "12x" parses as 12 and is
    // caught by end != last. A weight of 0 is accepted.
    if (ec != std::errc() || end != last || first == last || weight < 0 || !splitCodePoints(text)) {
      ++vocabulary.malformed;
      continue;
    }
    vocabulary.entries.push_back({std::move(text), weight});
  }
  // getline ends the loop on a read failure as it does at the end of the input; without this check
  // a partly read vocabulary would pass as complete.
  if (in.bad()) throw InputError(name + ": read error");
  if (vocabulary.entries.empty()) throw InputError(name + ": no " + shape + " rows");
  // 4 bad rows of 509 pass, as the limit is 5.09; 3 of 4 don't.
  if (static_cast<double>(vocabulary.malformed) >
      kMaxMalformedShare * static_cast<double>(vocabulary.rows)) {
    throw InputError(name + ": " + std::to_string(vocabulary.malformed) + " of " +
                     std::to_string(vocabulary.rows) + " rows are malformed; not a " + shape +
                     " vocabulary");
  }
  sortAndMerge(vocabulary.entries);
  return vocabulary;
}

Vocabulary loadRows(const std::string& path, RowForm form) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError(path + ": cannot open the vocabulary");
  return parseRows(in, path, form);
}

}  // namespace

Vocabulary parseVocabulary(std::istream& in, const std::string& name) {
  return parseRows(in, name, RowForm::kTabbed);
}

Vocabulary loadVocabulary(const std::string& path) {
  return loadRows(path, RowForm::kTabbed);
}

Vocabulary parseWordList(std::istream& in, const std::string& name) {
  return parseRows(in, name, RowForm::kBlankSeparated);
}

Vocabulary loadWordList(const std::string& path) {
  return loadRows(path, RowForm::kBlankSeparated);
}

Vocabulary convertVocabulary(const Vocabulary& source, const TextConverter& convert) {
  Vocabulary out;
  // The counts still describe the rows originally read, so after merging, rows minus malformed can
  // exceed the number of entries.
  out.rows = source.rows;
  out.malformed = source.malformed;
  out.entries.reserve(source.entries.size());
  for (const auto& entry : source.entries)
    out.entries.push_back({convert(entry.text), entry.weight});
  // Conversion can change the order as well as create equal texts, so the entries need sorting
  // again even when none coincide.
  sortAndMerge(out.entries);
  return out;
}

namespace {

int64_t total(const Vocabulary& vocabulary) {
  int64_t sum = 0;
  for (const auto& entry : vocabulary.entries) sum += entry.weight;
  return sum;
}

}  // namespace

Vocabulary blendVocabularies(const Vocabulary& first, const Vocabulary& second, double firstShare) {
  const int64_t firstTotal = total(first);
  const int64_t secondTotal = total(second);
  // A source whose weights sum to 0 gets scale 0 instead of a division by zero. The other source's
  // share isn't raised to make up for it, so the blended total then falls short of kBlendScale.
  const double firstScale = firstTotal ? firstShare * kBlendScale / firstTotal : 0;
  const double secondScale = secondTotal ? (1 - firstShare) * kBlendScale / secondTotal : 0;
  auto blended = [&](int64_t a, int64_t b) {
    // Rounds once, after adding both parts. With totals 1000 and 200 and equal shares, weights 100
    // and 150 give 5e10 + 3.75e11 = 4.25e11.
    return static_cast<int64_t>(std::llround(firstScale * a + secondScale * b));
  };
  Vocabulary out;
  out.rows = first.rows + second.rows;
  out.malformed = first.malformed + second.malformed;
  // Both are sorted by text with each text once: one merge pass.
  auto a = first.entries.begin();
  auto b = second.entries.begin();
  while (a != first.entries.end() || b != second.entries.end()) {
    // The end checks come first so that neither iterator is dereferenced past its last entry. Once
    // one source runs out, the rest of the other is still copied, with 0 for the missing side.
    if (b == second.entries.end() || (a != first.entries.end() && a->text < b->text)) {
      out.entries.push_back({a->text, blended(a->weight, 0)});
      ++a;
    } else if (a == first.entries.end() || b->text < a->text) {
      out.entries.push_back({b->text, blended(0, b->weight)});
      ++b;
    } else {
      // Neither text is smaller, so they are equal: both weights go into one entry and both
      // iterators advance, which keeps each text unique in the result.
      out.entries.push_back({a->text, blended(a->weight, b->weight)});
      ++a;
      ++b;
    }
  }
  return out;
}

}  // namespace numberinput::tablegen
