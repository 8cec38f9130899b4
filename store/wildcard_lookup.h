// Codes with the wildcard stroke: "6" stands for any one of the strokes 1 to 5.
//
// The rows of every code a pattern matches, merged most frequent first; each code's own rows
// keep the order its exact lookup gives them. At most kMaxResults rows come back, however
// many codes match (666666 matches every six-stroke code).
//
// A pattern that matches few codes is answered by looking each code up. One that matches
// many is answered from an index built on its first use, per edition and table: every row's
// code and position, most frequent first, scanned until kMaxResults rows match; the rows it
// names are then read by rowid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace numberinput {

class WildcardLookup {
 public:
  static constexpr char kWildcard = '6';
  // Ten pages of a vertical panel.
  static constexpr size_t kMaxResults = 90;
  // Patterns that expand to more codes than this (three wildcards or more) use the index,
  // where reading up to kMaxResults rows of each of 125 codes would cost milliseconds. The
  // character table's index is built in under a millisecond; the word table's holds 430,000
  // rows and takes a few hundred milliseconds, once.
  static constexpr size_t kMaxCodesLookedUp = 25;

  enum class Method { kAuto, kEachCode, kIndex };

  static bool hasWildcard(const std::string& code);
  // The matching rows of the character table (words false) or the word table of the simplified
  // (true) or traditional edition of the open tables. Empty when nothing matches. With
  // `codes`, also the code of each text's row (what the wildcards stood for there).
  static std::vector<std::string> lookup(bool simplified, bool words, const std::string& code,
                                         Method method = Method::kAuto,
                                         std::vector<int64_t>* codes = nullptr);
  // Drops the indexes built so far (they are rebuilt when the tables change anyway).
  static void clear();
};

}  // namespace numberinput
