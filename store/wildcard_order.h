// What the wildcard lookup and the table generator share: how a code matches a pattern with the
// wildcard stroke, the order in which the rows of several codes merge, and which patterns the
// generator answers in advance, so that both give the same lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace numberinput::wildcard {

inline constexpr char kWildcard = '6';
// Ten pages of a vertical panel.
inline constexpr size_t kMaxResults = 90;
inline constexpr size_t kMaxDigits = 6;
// Patterns with this many wildcards or more (more than 25 codes each) are answered from lists
// the generator stores in the table; fewer are answered by looking each code up.
inline constexpr size_t kStoredWildcards = 3;

// A code packed for matching: digit i (from the left) plus one in the nibble i, 0 where the
// code has no digit i; bit 24 + i set when digit i is a stroke (1 to 5). 0 for a code that
// cannot match (not 1 to 6 digits).
uint32_t packCode(int64_t code);

struct Pattern {
  std::string digits;  // without leading zeros, as the code column stores the number
  uint32_t mask = 0;
  uint32_t value = 0;
  size_t wildcards = 0;

  bool matches(uint32_t key) const { return (key & mask) == value; }
  // The number that keys the pattern's stored list: its digits, 6 for each wildcard.
  int64_t number() const;
  // What the wildcards stand for in a code the pattern matches: its digits at their places.
  std::string wildcardDigits(int64_t code) const;
  // The code the pattern gives with those digits in its wildcards' places; 0 when they do not
  // fit (not one stroke per wildcard).
  int64_t codeWith(std::string_view strokes) const;
};

// A typed code as a pattern: leading zeros dropped, at most kMaxDigits digits.
Pattern parse(const std::string& code);

// The keys of every pattern with at least kStoredWildcards wildcards that `code` matches.
std::vector<int64_t> storedPatternsOf(int64_t code);

// The statement that reads a table's rows for merging: code, weight and rowid, ordered by code
// through the code index, so that each code's rows come in the order its exact lookup gives.
// The weight is WT in character tables that have it, PD otherwise.
std::string mergeRowsSql(bool words, bool hasWeight);

// A table's rows, as the statement above gives them, put in merge order: the most frequent
// first. A code's rows keep their own order: each ranks by the smallest weight up to it in its
// code, which is what a merge of the codes' lists by their heads gives; ties go to the smaller
// code, then to the earlier row. Sorted in place, 24 bytes a row: the word table has about
// 430,000 rows.
class MergeOrder {
 public:
  struct Row {
    int64_t weight;   // the smallest weight of its code up to this row
    int64_t payload;  // the caller's: a rowid, a place in a list
    int32_t code;
    uint32_t rank;  // its place in its code
  };

  void reserve(size_t rows) { rows_.reserve(rows); }
  // The next row in code order; a row whose code cannot match any pattern is left out.
  void add(int64_t code, int64_t weight, int64_t payload);
  // The rows added, in merge order.
  const std::vector<Row>& sorted();

 private:
  std::vector<Row> rows_;
  int64_t lastCode_ = -1;
  int64_t weight_ = 0;
  uint32_t rank_ = 0;
};

}  // namespace numberinput::wildcard
