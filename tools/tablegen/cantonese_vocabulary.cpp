/*
 * Builds one vocabulary from a weighted essay and an unweighted word list. The list is parsed into
 * sorted, distinct entries of weight 0, and the merge then gives each word the essay lacks a
 * weight derived from the essay's own figures. Both results are sorted by text, and the merge
 * relies on the essay being in that order too, because it looks words up by binary search.
 */
#include "tools/tablegen/cantonese_vocabulary.h"

#include <algorithm>
#include <fstream>

#include "tools/tablegen/input_error.h"
#include "tools/tablegen/rime_rows.h"
#include "tools/tablegen/utf8.h"

namespace numberinput::tablegen {

namespace {
constexpr int64_t kRarestCharacterDivisor = 100;
}  // namespace

Vocabulary parseRimeWords(std::istream& in, const std::string& name) {
  Vocabulary vocabulary;
  std::string line;
  bool body = false;
  while (nextRimeRow(in, line, body)) {
    ++vocabulary.rows;
    // Without a tab, find returns npos and the whole line is taken as the word.
    std::string text = line.substr(0, line.find('\t'));
    if (text.empty() || !splitCodePoints(text)) {
      ++vocabulary.malformed;
      continue;
    }
    // The 0 is a placeholder: the merge reads only the text and works out its own weight.
    vocabulary.entries.push_back({std::move(text), 0});
  }
  if (in.bad()) throw InputError(name + ": read error");
  if (vocabulary.entries.empty()) throw InputError(name + ": no words after the header's \"...\"");
  std::sort(vocabulary.entries.begin(), vocabulary.entries.end(),
            [](const auto& a, const auto& b) { return a.text < b.text; });
  // unique drops only neighbours that are equal, hence the sort before it. The merge checks words
  // against the essay alone, so a word left in twice here would be added twice.
  vocabulary.entries.erase(
      std::unique(vocabulary.entries.begin(), vocabulary.entries.end(),
                  [](const auto& a, const auto& b) { return a.text == b.text; }),
      vocabulary.entries.end());
  return vocabulary;
}

Vocabulary mergeCantoneseWords(const Vocabulary& essay, const Vocabulary& words) {
  std::vector<int64_t> wordWeights;
  for (const auto& entry : essay.entries) {
    const auto points = splitCodePoints(entry.text);
    if (points && points->size() >= 2) wordWeights.push_back(entry.weight);
  }
  int64_t median = 1;
  if (!wordWeights.empty()) {
    // With an even count this takes the upper of the two middle values: weights 1, 3, 5, 9 give
    // index 2 and so 5. nth_element puts that value in place without sorting the rest.
    auto middle = wordWeights.begin() + static_cast<std::ptrdiff_t>(wordWeights.size() / 2);
    std::nth_element(wordWeights.begin(), middle, wordWeights.end());
    median = std::max<int64_t>(1, *middle);
  }
  Vocabulary out = essay;
  for (const auto& word : words.entries) {
    // Single characters come from the essay only: the list gives no weight to rank them by.
    const auto points = splitCodePoints(word.text);
    if (!points || points->size() < 2) continue;
    // The search runs over essay rather than out, because words appended to out break its order
    // until the final sort.
    const auto at =
        std::lower_bound(essay.entries.begin(), essay.entries.end(), word.text,
                         [](const auto& e, const std::string& t) { return e.text < t; });
    if (at != essay.entries.end() && at->text == word.text) continue;
    // The essay leaves out some of the commonest words (佢哋 "they": its characters are counted
    // alone); a hundredth of the rarest character's weight lifts those, the median the rest.
    int64_t rarest = -1;
    // -1 means no character has been looked at yet. A character the essay lacks counts as 0, which
    // pulls the minimum to 0 and leaves the word at the median.
    for (const auto& point : *points) {
      const auto single =
          std::lower_bound(essay.entries.begin(), essay.entries.end(), point,
                           [](const auto& e, const std::string& t) { return e.text < t; });
      const int64_t weight =
          single != essay.entries.end() && single->text == point ? single->weight : 0;
      rarest = rarest < 0 ? weight : std::min(rarest, weight);
    }
    // With a median of 20, a rarest character of weight 5000 gives 50, while one of weight 900
    // gives 9 and the word gets 20.
    out.entries.push_back({word.text, std::max(median, rarest / kRarestCharacterDivisor)});
  }
  std::sort(out.entries.begin(), out.entries.end(),
            [](const auto& a, const auto& b) { return a.text < b.text; });
  out.rows += words.rows;
  out.malformed += words.malformed;
  return out;
}

Vocabulary loadCantoneseVocabulary(const std::string& essayPath, const std::string& wordsPath) {
  const Vocabulary essay = loadVocabulary(essayPath);
  std::ifstream in(wordsPath, std::ios::binary);
  if (!in) throw InputError(wordsPath + ": cannot open the word list");
  return mergeCantoneseWords(essay, parseRimeWords(in, wordsPath));
}

}  // namespace numberinput::tablegen
