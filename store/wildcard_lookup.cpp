#include "store/wildcard_lookup.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <unordered_set>
#include <utility>

#include "platform/log.h"
#include "platform/text.h"
#include "store/database_manager.h"
#include "store/packed_list.h"

namespace numberinput {
namespace {

using wildcard::Pattern;

const char* table(bool words) {
  return words ? "cimb" : "zimb";
}

struct Index {
  std::vector<uint32_t> keys;   // in merge order
  std::vector<int64_t> rowids;  // same order
};

}  // namespace

struct WildcardLookup::Cache {
  uint64_t generation = 0;
  std::map<std::pair<TableEdition, bool>, Index> indexes;
  std::map<std::pair<TableEdition, bool>, bool> weights;
};

namespace {

using Cache = WildcardLookup::Cache;

// The cache, emptied when the tables were opened anew since it was filled.
Cache& current(Cache& cache) {
  DatabaseManager& store = DatabaseManager::getInstance();
  if (cache.generation != store.generation()) {
    cache.indexes.clear();
    cache.weights.clear();
    cache.generation = store.generation();
  }
  return cache;
}

// Whether the table ranks its rows across codes by WT: character tables keep the weight there
// and use PD for the order within a code; word tables, and tables without WT, rank by PD.
bool hasWeight(Cache& cache, TableEdition edition, bool words) {
  Cache& c = current(cache);
  auto found = c.weights.find({edition, words});
  if (found != c.weights.end()) return found->second;
  bool weight = !words && DatabaseManager::getInstance().forEachRow(
                              edition, "SELECT WT FROM zimb LIMIT 0", {},
                              [](const DatabaseManager::RowReader&) {});
  return c.weights.emplace(std::make_pair(edition, words), weight).first->second;
}

// Reading a whole word table takes up to a second on a busy machine; still bounded.
constexpr std::chrono::milliseconds kIndexScanTimeLimit{10000};

const Index& indexFor(Cache& cache, TableEdition edition, bool words) {
  Cache& c = current(cache);
  DatabaseManager& store = DatabaseManager::getInstance();
  auto found = c.indexes.find({edition, words});
  if (found != c.indexes.end()) return found->second;

  const auto start = std::chrono::steady_clock::now();
  wildcard::MergeOrder rows;
  // Room for every row at once: grown by doubling, the rows of the word table would take
  // twice their size at the peak.
  store.forEachRow(
      edition, std::string("SELECT MAX(rowid) FROM ") + table(words), {},
      [&](const DatabaseManager::RowReader& row) {
        rows.reserve(static_cast<size_t>(std::clamp<int64_t>(row.integer(0), 0, 1 << 22)));
      });
  store.forEachRow(
      edition, wildcard::mergeRowsSql(words, hasWeight(c, edition, words)), {},
      [&](const DatabaseManager::RowReader& row) {
        rows.add(row.integer(0), row.integer(1), row.integer(2));
      },
      kIndexScanTimeLimit);
  Index index;
  const std::vector<wildcard::MergeOrder::Row>& order = rows.sorted();
  index.keys.reserve(order.size());
  index.rowids.reserve(order.size());
  for (const wildcard::MergeOrder::Row& row : order) {
    index.keys.push_back(wildcard::packCode(row.code));
    index.rowids.push_back(row.payload);
  }
  NI_LOG("wildcard index of %s %s: %lu rows in %lld ms",
         edition == TableEdition::kSimplified ? "simplified"
         : edition == TableEdition::kTaiwan   ? "Taiwan"
                                              : "Hong Kong",
         table(words), static_cast<unsigned long>(index.keys.size()),
         static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - start)
                                    .count()));
  return c.indexes.emplace(std::make_pair(edition, words), std::move(index)).first->second;
}

// Adds text unless it is already there or is not text at all, and the code of its row when
// codes are asked for.
void add(std::string_view text, int64_t code, std::vector<std::string>& out,
         std::unordered_set<std::string>& seen, std::vector<int64_t>* codes) {
  if (out.size() >= WildcardLookup::kMaxResults) return;
  if (text.empty() || !text::isValidUtf8(text)) return;
  std::string value(text);
  if (!seen.insert(value).second) return;
  out.push_back(std::move(value));
  if (codes) codes->push_back(code);
}

std::vector<std::string> fromIndex(Cache& cache, TableEdition edition, bool words,
                                   const Pattern& pattern, std::vector<int64_t>* codes) {
  const Index& index = indexFor(cache, edition, words);
  DatabaseManager& store = DatabaseManager::getInstance();
  std::string sql = std::string(codes ? "SELECT HZ, SRM FROM " : "SELECT HZ FROM ") + table(words) +
                    " WHERE rowid = ?1";
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (size_t i = 0; i < index.keys.size() && out.size() < WildcardLookup::kMaxResults; ++i) {
    if (!pattern.matches(index.keys[i])) continue;
    store.forEachRow(edition, sql, {index.rowids[i]}, [&](const DatabaseManager::RowReader& row) {
      add(row.text(0), codes ? row.integer(1) : 0, out, seen, codes);
    });
  }
  return out;
}

// The list the generator stored; false when the table has none.
bool fromStored(TableEdition edition, bool words, const Pattern& pattern,
                std::vector<std::string>& out, std::vector<int64_t>* codes) {
  std::string packed;
  std::string strokes;
  if (!DatabaseManager::getInstance().packedWildcardCandidates(edition, words, pattern.number(),
                                                               packed, codes ? &strokes : nullptr))
    return false;
  std::unordered_set<std::string> seen;
  for (size_t at = 0, entry = 0; at < packed.size(); ++entry) {
    std::string_view text = lists::next(packed, at);
    // A damaged list may lack an entry's strokes: the typed digits then stand for its code.
    int64_t code = 0;
    if (codes && (entry + 1) * pattern.wildcards <= strokes.size()) {
      code = pattern.codeWith(
          std::string_view(strokes).substr(entry * pattern.wildcards, pattern.wildcards));
    }
    add(text, code > 0 ? code : pattern.number(), out, seen, codes);
  }
  return true;
}

std::vector<std::string> fromEachCode(Cache& cache, TableEdition edition, bool words,
                                      const Pattern& pattern, std::vector<int64_t>* matched) {
  // Every code the pattern stands for, smallest first.
  std::vector<int64_t> codes{0};
  for (char digit : pattern.digits) {
    std::vector<int64_t> longer;
    for (int64_t code : codes) {
      if (digit == WildcardLookup::kWildcard) {
        for (int stroke = 1; stroke <= 5; ++stroke) longer.push_back(code * 10 + stroke);
      } else {
        longer.push_back(code * 10 + (digit - '0'));
      }
    }
    codes = std::move(longer);
  }
  DatabaseManager& store = DatabaseManager::getInstance();
  // The same rows, in the same order, as the exact lookup; a code adds at most a full result.
  std::string sql = std::string("SELECT HZ, ") + (hasWeight(cache, edition, words) ? "WT" : "PD") +
                    " FROM " + table(words) + " WHERE SRM = ?1 LIMIT ?2";
  wildcard::MergeOrder rows;
  std::vector<std::string> texts;
  for (int64_t code : codes) {
    store.forEachRow(edition, sql, {code, static_cast<int64_t>(WildcardLookup::kMaxResults)},
                     [&](const DatabaseManager::RowReader& row) {
                       rows.add(code, row.integer(1), static_cast<int64_t>(texts.size()));
                       texts.emplace_back(row.text(0));
                     });
  }
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const wildcard::MergeOrder::Row& row : rows.sorted()) {
    if (out.size() >= WildcardLookup::kMaxResults) break;
    add(texts[static_cast<size_t>(row.payload)], row.code, out, seen, matched);
  }
  return out;
}

}  // namespace

WildcardLookup::WildcardLookup() : cache_(std::make_unique<Cache>()) {}

WildcardLookup::~WildcardLookup() = default;

bool WildcardLookup::hasWildcard(const std::string& code) {
  return code.find(kWildcard) != std::string::npos;
}

std::vector<std::string> WildcardLookup::lookup(TableEdition edition, bool words,
                                                const std::string& code, Method method,
                                                std::vector<int64_t>* codes) {
  if (codes) codes->clear();
  Pattern pattern = wildcard::parse(code);
  if (pattern.wildcards == 0) return {};
  if (method == Method::kAuto) {
    if (pattern.wildcards >= wildcard::kStoredWildcards) {
      std::vector<std::string> out;
      if (fromStored(edition, words, pattern, out, codes)) return out;
    }
    size_t expansions = 1;
    for (size_t i = 0; i < pattern.wildcards; ++i) expansions *= 5;
    method = expansions <= kMaxCodesLookedUp ? Method::kEachCode : Method::kIndex;
  }
  if (method == Method::kStored) {
    std::vector<std::string> out;
    fromStored(edition, words, pattern, out, codes);
    return out;
  }
  return method == Method::kEachCode ? fromEachCode(*cache_, edition, words, pattern, codes)
                                     : fromIndex(*cache_, edition, words, pattern, codes);
}

void WildcardLookup::clear() {
  cache_->indexes.clear();
  cache_->weights.clear();
}

}  // namespace numberinput
