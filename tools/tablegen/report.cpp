/*
 * Ranks vocabulary entries or weighted characters by weight, indexes table rows by text, and
 * measures how well the ranked texts can be reached through that index. Building the index turns
 * each kept row into a placement (code, digit count, rank within its code), and the measuring
 * functions look texts up there instead of scanning rows again. The two reach measurements share
 * one tally: a call per text adds to the counts and a digit sum, then a closing step turns the sum
 * into a mean. The formatting functions turn the results into text and do no measuring.
 */
#include "tools/tablegen/report.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/candidate_panel.h"
#include "tools/tablegen/codes.h"
#include "tools/tablegen/utf8.h"

namespace numberinput::tablegen {

namespace {

// Pointers into the vocabulary are sorted, not copies of its entries, so the vocabulary must stay
// unchanged until the texts are copied out at the end.
std::vector<std::string> mostFrequent(const Vocabulary& vocabulary, size_t count, bool words) {
  std::vector<const VocabularyEntry*> picked;
  for (const auto& entry : vocabulary.entries) {
    const auto points = splitCodePoints(entry.text);
    // Length is counted in code points, not bytes. A text that splitCodePoints gives no result for
    // is skipped, and one with zero code points fits neither kind.
    if (points && (words ? points->size() >= 2 : points->size() == 1)) picked.push_back(&entry);
  }
  // The partial sort needs its middle within the range, so a count larger than the number of
  // candidates is cut down to it.
  const size_t n = std::min(count, picked.size());
  std::partial_sort(picked.begin(), picked.begin() + static_cast<std::ptrdiff_t>(n), picked.end(),
                    [](const VocabularyEntry* a, const VocabularyEntry* b) {
                      if (a->weight != b->weight) return a->weight > b->weight;
                      // Breaking ties by text keeps the choice at the cut-off independent of the
                      // order of the entries.
                      return a->text < b->text;
                    });
  std::vector<std::string> out;
  for (size_t i = 0; i < n; ++i) out.push_back(picked[i]->text);
  return out;
}

// Counts decimal digits by repeated division: 312 goes to 31, then 3, giving 3. Zero counts as one
// digit.
size_t digitCount(int64_t srm) {
  size_t digits = 1;
  while (srm >= 10) {
    srm /= 10;
    ++digits;
  }
  return digits;
}

// Adds one measured text; `fallbackDigits` is what reaching it costs when no
// code shows it on the first page.
void count(Reach& reach, double& digitSum, const std::vector<Placement>* found,
           size_t fallbackDigits) {
  ++reach.asked;
  if (!found) {
    // An absent text adds nothing to the digit sum, which is why finish leaves it out of the
    // divisor too.
    ++reach.absent;
    return;
  }
  // The maximum value marks "no first-page placement seen", so a real digit count always replaces
  // it.
  size_t best = std::numeric_limits<size_t>::max();
  for (const auto& placement : *found) {
    if (placement.onFirstPage) best = std::min(best, placement.digits);
  }
  if (best != std::numeric_limits<size_t>::max()) {
    ++reach.onFirstPage;
    digitSum += static_cast<double>(best);
  } else {
    digitSum += static_cast<double>(fallbackDigits);
  }
}

// Call once, after the last count for this reach. With 10 asked, 2 absent and a digit sum of 32,
// the mean is 32 / 8 = 4; if every text is absent it is 0.
void finish(Reach& reach, double digitSum) {
  const size_t present = reach.asked - reach.absent;
  reach.meanDigits = present ? digitSum / static_cast<double>(present) : 0;
}

}  // namespace

PageIndex::PageIndex(const std::vector<Row>& rows, const std::unordered_set<std::string>* only) {
  // A code's rows are contiguous in storage order.
  size_t position = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    // The position must advance before the filter below: rows left out of the index still take up
    // places on the page. Codes 12, 12, 13 get positions 0, 1, 0, whether or not the first row is
    // indexed.
    position = (i > 0 && rows[i - 1].srm == rows[i].srm) ? position + 1 : 0;
    if (only && !only->count(rows[i].hz)) continue;
    placements_[rows[i].hz].push_back(
        {rows[i].srm, digitCount(rows[i].srm), position, position < CandidatePanel::kPageSize});
  }
}

// The pointer refers to storage inside the index, so it must not be used after the index is gone.
const std::vector<Placement>* PageIndex::find(const std::string& text) const {
  const auto found = placements_.find(text);
  return found == placements_.end() ? nullptr : &found->second;
}

std::vector<std::string> mostFrequentCharacters(const Vocabulary& vocabulary, size_t count) {
  return mostFrequent(vocabulary, count, false);
}

std::vector<std::string> mostFrequentWords(const Vocabulary& vocabulary, size_t count) {
  return mostFrequent(vocabulary, count, true);
}

std::vector<std::string> mostFrequentCharacters(const std::map<std::string, int64_t>& weights,
                                                size_t count) {
  std::vector<std::pair<int64_t, const std::string*>> picked;
  // Weights are negated so that an ascending sort puts the heaviest first: 9 and 5 become -9 and
  // -5. The pointers refer to the map's own keys, which must outlive the sort.
  for (const auto& [character, weight] : weights) picked.push_back({-weight, &character});
  const size_t n = std::min(count, picked.size());
  std::partial_sort(picked.begin(), picked.begin() + static_cast<std::ptrdiff_t>(n), picked.end(),
                    [](const auto& a, const auto& b) {
                      return a.first != b.first ? a.first < b.first : *a.second < *b.second;
                    });
  std::vector<std::string> out;
  for (size_t i = 0; i < n; ++i) out.push_back(*picked[i].second);
  return out;
}

Reach measureCharacters(const PageIndex& index, const std::vector<std::string>& characters,
                        const StrokeData& strokes) {
  Reach reach;
  double digitSum = 0;
  for (const auto& character : characters) {
    // Starting from the maximum length gives a character without stroke codes a fallback cost as
    // well. The value only counts when the character is in the index but on no first page.
    size_t fullDigits = kMaxCodeLength;
    if (const auto codes = strokes.codes.find(character); codes != strokes.codes.end()) {
      for (const auto& code : codes->second) {
        fullDigits = std::min(fullDigits, characterCode(code).size());
      }
    }
    count(reach, digitSum, index.find(character), fullDigits);
  }
  finish(reach, digitSum);
  return reach;
}

Reach measureWords(const PageIndex& index, const std::vector<std::string>& words) {
  Reach reach;
  double digitSum = 0;
  for (const auto& word : words) {
    const auto* found = index.find(word);
    size_t shortest = kMaxCodeLength;
    if (found) {
      // For a word missing from the index the starting value stays, but it is never used, since
      // count returns before reading the fallback.
      for (const auto& placement : *found) shortest = std::min(shortest, placement.digits);
    }
    count(reach, digitSum, found, shortest);
  }
  finish(reach, digitSum);
  return reach;
}

SpaceCommits measureSpaceAfterFullCode(const PageIndex& index,
                                       const std::vector<std::string>& characters,
                                       const StrokeData& strokes) {
  SpaceCommits commits;
  for (const auto& character : characters) {
    const auto codes = strokes.codes.find(character);
    // Characters without a stroke code are left out of the asked total, so they do not lower the
    // percentage.
    if (codes == strokes.codes.end() || codes->second.empty()) continue;
    const std::string& whole = codes->second.front();
    const int64_t srm = codeValue(characterCode(whole));
    bool first = false;
    if (const auto* found = index.find(character)) {
      // Being listed under the code is not enough: the character must be its very first row. A
      // first place under a shorter prefix or another stroke order with a different code does not
      // count.
      for (const auto& placement : *found)
        first = first || (placement.srm == srm && placement.position == 0);
    }
    // Judged by the stroke code as stored, before characterCode is applied, so a code of exactly
    // the maximum length is not short.
    const bool isShort = whole.size() < kMaxCodeLength;
    ++commits.asked;
    commits.committed += first;
    commits.shortAsked += isShort;
    commits.shortCommitted += isShort && first;
  }
  return commits;
}

std::string formatSpaceCommits(const std::string& label, const SpaceCommits& c) {
  // An empty group reports 0% instead of dividing by zero.
  auto percent = [](size_t part, size_t whole) {
    return whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
  };
  char line[256];
  std::snprintf(line, sizeof line,
                "%-28s whole code + Space commits it: %zu/%zu = %.1f%%; "
                "code of five strokes or fewer: %zu/%zu = %.1f%%\n",
                (label + ":").c_str(), c.committed, c.asked, percent(c.committed, c.asked),
                c.shortCommitted, c.shortAsked, percent(c.shortCommitted, c.shortAsked));
  return line;
}

std::string formatReach(const std::string& label, const Reach& reach, double goalPercent) {
  const double percent = reach.asked ? 100.0 * static_cast<double>(reach.onFirstPage) /
                                           static_cast<double>(reach.asked)
                                     : 0;
  char line[256];
  std::snprintf(line, sizeof line, "%-28s page 1: %zu/%zu = %.1f%%, absent %zu, mean digits %.2f",
                (label + ":").c_str(), reach.onFirstPage, reach.asked, percent, reach.absent,
                reach.meanDigits);
  // The text is copied out here because the same buffer is reused for the verdict.
  std::string out = line;
  if (goalPercent > 0) {
    // The comparison uses the unrounded percentage: 94.96 against a goal of 95 prints as 95.0% but
    // still counts as missed.
    if (percent >= goalPercent) {
      std::snprintf(line, sizeof line, " (goal %.0f%%: met)", goalPercent);
    } else {
      std::snprintf(line, sizeof line, " (goal %.0f%%: MISSED by %.1f points)", goalPercent,
                    goalPercent - percent);
    }
    out += line;
  }
  return out + "\n";
}

}  // namespace numberinput::tablegen
