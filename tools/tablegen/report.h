// Measured quality of the tables: how many of the most frequent characters
// and words show on the first page of their own code, and how many digits it
// takes to get them there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tools/tablegen/stroke_data.h"
#include "tools/tablegen/table_rows.h"
#include "tools/tablegen/vocabulary.h"

namespace numberinput::tablegen {

struct Reach {
  size_t asked = 0;        // how many of the most frequent were measured
  size_t onFirstPage = 0;  // shown within the first page of one of their codes
  size_t absent = 0;       // not in the table at all (no stroke code, not in the set)
  double meanDigits = 0;   // over those in the table
};

// The `count` heaviest entries of the vocabulary, heaviest first (ties by
// text): single characters, or texts of two or more characters.
std::vector<std::string> mostFrequentCharacters(const Vocabulary& vocabulary, size_t count);
std::vector<std::string> mostFrequentWords(const Vocabulary& vocabulary, size_t count);
// The `count` heaviest characters of a weight map, heaviest first (ties by text).
std::vector<std::string> mostFrequentCharacters(const std::map<std::string, int64_t>& weights,
                                                size_t count);

struct Placement {
  int64_t srm;       // the code
  size_t digits;     // length of the code
  size_t position;   // 0 for the code's first row
  bool onFirstPage;  // within the code's first page
};

// Every code each text is stored under, built once per table.
class PageIndex {
 public:
  // `rows` must be in storage order. With `only`, just those texts are
  // indexed (the report asks about a few thousand of half a million rows).
  explicit PageIndex(const std::vector<Row>& rows,
                     const std::unordered_set<std::string>* only = nullptr);
  // Null when the text is not in the table.
  const std::vector<Placement>* find(const std::string& text) const;

 private:
  std::unordered_map<std::string, std::vector<Placement>> placements_;
};

// Characters: the shortest code, over every prefix of every stroke order,
// that shows the character on page 1; when none does, the length of its
// shortest full code is counted as the digits typed.
Reach measureCharacters(const PageIndex& index, const std::vector<std::string>& characters,
                        const StrokeData& strokes);

// Words: page 1 of any of the word's codes; digits are that code's length,
// or the shortest code's length when no code shows it on page 1.
Reach measureWords(const PageIndex& index, const std::vector<std::string>& words);

// Typing a character's whole code (its first stroke order, up to six
// strokes) and Space: how often that commits the character, over all the
// characters asked and over those whose whole code has five strokes or fewer
// (the ones a longer character's completions can push off first place).
struct SpaceCommits {
  size_t asked = 0;
  size_t committed = 0;
  size_t shortAsked = 0;
  size_t shortCommitted = 0;
};
SpaceCommits measureSpaceAfterFullCode(const PageIndex& index,
                                       const std::vector<std::string>& characters,
                                       const StrokeData& strokes);
std::string formatSpaceCommits(const std::string& label, const SpaceCommits& commits);

// One report line: "<label>: page 1 n/N = x%, ... mean digits d", with the
// verdict against `goalPercent` when it is positive.
std::string formatReach(const std::string& label, const Reach& reach, double goalPercent);

}  // namespace numberinput::tablegen
