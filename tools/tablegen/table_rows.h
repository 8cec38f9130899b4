// The rows of the character table (zimb) and the word table (cimb), in the
// order they are stored: the engine reads a code's rows in storage order, so
// this order is the candidate order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/tablegen/stroke_data.h"
#include "tools/tablegen/vocabulary.h"

namespace numberinput::tablegen {

struct Row {
  int64_t srm = 0;  // the digit code as an integer
  std::string hz;   // character or word
  int64_t pd = 0;   // words: frequency weight; characters: place in the code (see below)
  int64_t wt = 0;   // characters: frequency weight (zimb's WT), for merging several codes
  // Characters: the full code (first six strokes) the row lists the character for; of several
  // stroke orders that continue srm, the one whose own list ranks the character first.
  std::string code{};
};

bool operator==(const Row& a, const Row& b);

// Code ascending, then weight descending, then text ascending.
bool storageOrder(const Row& a, const Row& b);

// How a character's weight is read from the vocabulary.
enum class CharacterWeighting {
  kAlone,          // its own entry only, as a word of one character
  kAllOccurrences  // every occurrence: each entry's weight once per time it holds the character
};

// The weight of every character of the vocabulary.
std::map<std::string, int64_t> characterWeights(const Vocabulary& vocabulary,
                                                CharacterWeighting weighting);

// What a code lists and in which order. A code shows first the `firstPage`
// heaviest of the characters it is the full code or a prefix of, then the rest
// of its own characters (those whose full code it is), then the next heaviest
// of the others until it lists `prefixLimit` (when that is larger), then the
// characters listed under their full codes only.
struct CharacterLayout {
  size_t firstPage = 8;
  size_t prefixLimit = 8;
  // Shorter codes are laid out first. When set, a character that one of them
  // already offers for as few keys as this code could (its digits and Space)
  // comes after the characters this code can bring closer, unless this is its
  // full code: a character's whole code always ranks it by its weight.
  bool yieldServed = true;
};

// Ranked characters (those with a stroke code in `ranked`) are listed under
// their full code (first six strokes) and under each shorter prefix as
// `layout` says, by their weight (0 when missing from `weights`). Characters of
// `fullCodeOnly` that are not ranked are listed only under their full codes,
// after all ranked ones, in text order. A row's PD is its place counted from
// the end of its code (the last row of a code has 1), so the code's rows read
// by PD, largest first, come in the order chosen here; its WT is the weight.
std::vector<Row> buildCharacterRows(const std::set<std::string>& ranked,
                                    const std::map<std::string, int64_t>& weights,
                                    const std::set<std::string>& fullCodeOnly,
                                    const StrokeData& strokes, const CharacterLayout& layout);

struct WordRows {
  std::vector<Row> rows;
  size_t words = 0;            // entries stored
  size_t withoutCode = 0;      // 2+ characters but a character has no stroke code
  size_t combinationsCut = 0;  // words that had more code combinations than allowed
};

// Every entry of two or more characters whose characters all have stroke
// codes, under each of its word codes (at most `maxCombinations`).
WordRows buildWordRows(const Vocabulary& vocabulary, const StrokeData& strokes,
                       size_t maxCombinations);

}  // namespace numberinput::tablegen
