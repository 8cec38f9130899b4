// Codes with the wildcard stroke: "6" stands for any one of the strokes 1 to 5.
//
// The rows of every code a pattern matches, merged most frequent first; each code's own rows
// keep the order its exact lookup gives them. At most kMaxResults rows come back, however
// many codes match (666666 matches every six-stroke code).
//
// A pattern that matches few codes is answered by looking each code up. One that matches
// many (three wildcards or more) is answered by one lookup of the list the generator stored
// for it (zimb_wildcards, cimb_wildcards). A table without those lists (an older or hand-made
// one, or one whose rows were edited) is answered from an index built on its first use, per
// edition and table: every row's code and position, most frequent first, scanned until
// kMaxResults rows match; the rows it names are then read by rowid. Each lookup object keeps
// its own indexes (the host's one serves all its controllers); one thread at a time uses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/table_edition.h"
#include "store/wildcard_order.h"

namespace numberinput {

class WildcardLookup {
 public:
  static constexpr char kWildcard = wildcard::kWildcard;
  static constexpr size_t kMaxResults = wildcard::kMaxResults;
  // Patterns that expand to more codes than this (three wildcards or more) use the stored
  // lists, where reading up to kMaxResults rows of each of 125 codes would cost milliseconds.
  // Without stored lists they use the index: on the generated tables, building it takes about
  // 50 ms of processor time for characters and 150 ms for words (about 430,000 rows), once per
  // edition and table, and holds 3.5 MB (characters) or 8 MB (words), 18 MB at the peak.
  static constexpr size_t kMaxCodesLookedUp = 25;

  // kStored: only the table's stored list (nothing when the table has none).
  enum class Method { kAuto, kEachCode, kIndex, kStored };

  WildcardLookup();
  ~WildcardLookup();
  WildcardLookup(const WildcardLookup&) = delete;
  WildcardLookup& operator=(const WildcardLookup&) = delete;

  static bool hasWildcard(const std::string& code);
  // The matching rows of the character table (words false) or the word table of the simplified
  // (true) or traditional edition, or of `edition` of the open tables. Empty when nothing matches.
  // With `codes`, also the code of each text's row (what the wildcards stood for there).
  std::vector<std::string> lookup(TableEdition edition, bool words, const std::string& code,
                                  Method method = Method::kAuto,
                                  std::vector<int64_t>* codes = nullptr);
  std::vector<std::string> lookup(bool simplified, bool words, const std::string& code,
                                  Method method = Method::kAuto,
                                  std::vector<int64_t>* codes = nullptr) {
    return lookup(tableEditionFor(simplified), words, code, method, codes);
  }
  // Drops the indexes built so far (they are rebuilt when the tables change anyway).
  void clear();

  struct Cache;

 private:
  std::unique_ptr<Cache> cache_;
};

}  // namespace numberinput
