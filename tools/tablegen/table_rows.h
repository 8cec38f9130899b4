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
  int64_t pd = 0;   // frequency weight
};

bool operator==(const Row& a, const Row& b);

// Code ascending, then weight descending, then text ascending.
bool storageOrder(const Row& a, const Row& b);

// The weight of every single-character entry of the vocabulary.
std::map<std::string, int64_t> characterWeights(const Vocabulary& vocabulary);

// Each character with a stroke code is listed under its full code (first six
// strokes) and under each shorter prefix; a prefix keeps only its
// `prefixLimit` heaviest characters, a full code keeps all of its own.
// Characters missing from `weights` weigh 0.
std::vector<Row> buildCharacterRows(const std::set<std::string>& characters,
                                    const std::map<std::string, int64_t>& weights,
                                    const StrokeData& strokes, size_t prefixLimit);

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
