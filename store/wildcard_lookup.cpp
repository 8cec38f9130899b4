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

namespace numberinput {
namespace {

constexpr size_t kMaxDigits = 6;

// A code packed for matching: digit i (from the left) plus one in the nibble i, 0 where the
// code has no digit i; bit 24 + i set when digit i is a stroke (1 to 5).
uint32_t packCode(int64_t code) {
  if (code <= 0 || code >= 1000000) return 0;
  uint32_t digits[kMaxDigits];
  size_t count = 0;
  for (int64_t rest = code; rest > 0; rest /= 10)
    digits[count++] = static_cast<uint32_t>(rest % 10);
  uint32_t key = 0;
  for (size_t i = 0; i < count; ++i) {
    uint32_t digit = digits[count - 1 - i];  // from the left
    key |= (digit + 1) << (4 * i);
    if (digit >= 1 && digit <= 5) key |= 1u << (24 + i);
  }
  return key;
}

struct Pattern {
  std::string digits;  // without leading zeros, as the code column stores the number
  uint32_t mask = 0;
  uint32_t value = 0;
  size_t wildcards = 0;

  bool matches(uint32_t key) const { return (key & mask) == value; }
};

Pattern parse(const std::string& code) {
  Pattern p;
  size_t first = code.find_first_not_of('0');
  p.digits = first == std::string::npos ? std::string() : code.substr(first);
  if (p.digits.size() > kMaxDigits) p.digits.resize(kMaxDigits);
  for (size_t i = 0; i < kMaxDigits; ++i) {
    if (i < p.digits.size() && p.digits[i] == WildcardLookup::kWildcard) {
      p.mask |= 1u << (24 + i);
      p.value |= 1u << (24 + i);
      ++p.wildcards;
    } else {
      p.mask |= 0xFu << (4 * i);
      if (i < p.digits.size()) p.value |= static_cast<uint32_t>(p.digits[i] - '0' + 1) << (4 * i);
    }
  }
  return p;
}

// One row in merge order: the most frequent first. A code's rows keep their own order: each
// ranks by the smallest frequency up to it in its code, which is what a merge of the codes'
// lists by their heads gives, and ties go to the smaller code, then to the earlier row.
struct Ranked {
  int64_t weight;
  int64_t code;
  size_t rank;
  bool operator<(const Ranked& other) const {
    if (weight != other.weight) return weight > other.weight;
    if (code != other.code) return code < other.code;
    return rank < other.rank;
  }
};

const char* table(bool words) {
  return words ? "cimb" : "zimb";
}

struct Index {
  std::vector<uint32_t> keys;   // in merge order
  std::vector<int64_t> rowids;  // same order
};

struct Cache {
  uint64_t generation = 0;
  std::map<std::pair<bool, bool>, Index> indexes;
  std::map<std::pair<bool, bool>, std::string> weights;
};

Cache& cache() {
  static Cache instance;
  DatabaseManager& store = DatabaseManager::getInstance();
  if (instance.generation != store.generation()) {
    instance.indexes.clear();
    instance.weights.clear();
    instance.generation = store.generation();
  }
  return instance;
}

// The column that ranks a table's rows across codes. Character tables keep the weight in WT
// and use PD for the order within a code; word tables, and tables without WT, rank by PD.
const std::string& weightColumn(bool simplified, bool words) {
  Cache& c = cache();
  auto found = c.weights.find({simplified, words});
  if (found != c.weights.end()) return found->second;
  bool hasWeight = !words && DatabaseManager::getInstance().forEachRow(
                                 simplified, "SELECT WT FROM zimb LIMIT 0", {},
                                 [](const DatabaseManager::RowReader&) {});
  return c.weights.emplace(std::make_pair(simplified, words), hasWeight ? "WT" : "PD")
      .first->second;
}

// Reading a whole word table takes up to a second on a busy machine; still bounded.
constexpr std::chrono::milliseconds kIndexScanTimeLimit{10000};

const Index& indexFor(bool simplified, bool words) {
  Cache& c = cache();
  DatabaseManager& store = DatabaseManager::getInstance();
  auto found = c.indexes.find({simplified, words});
  if (found != c.indexes.end()) return found->second;

  struct Row {
    Ranked order;
    uint32_t key;
    int64_t rowid;
  };
  std::vector<Row> rows;
  int64_t lastCode = -1;
  size_t rank = 0;
  int64_t weight = 0;
  // Ordered by code through the code index: each code's rows come in the order its exact
  // lookup gives them.
  std::string sql = "SELECT SRM, " + weightColumn(simplified, words) + ", rowid FROM " +
                    table(words) + " ORDER BY SRM";
  store.forEachRow(
      simplified, sql, {},
      [&](const DatabaseManager::RowReader& row) {
        int64_t code = row.integer(0);
        uint32_t key = packCode(code);
        if (key == 0) return;
        if (code != lastCode) {
          lastCode = code;
          rank = 0;
          weight = row.integer(1);
        }
        weight = std::min(weight, row.integer(1));
        rows.push_back({{weight, code, rank++}, key, row.integer(2)});
      },
      kIndexScanTimeLimit);
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.order < b.order; });
  Index index;
  index.keys.reserve(rows.size());
  index.rowids.reserve(rows.size());
  for (const Row& row : rows) {
    index.keys.push_back(row.key);
    index.rowids.push_back(row.rowid);
  }
  NI_LOG("wildcard index of %s %s: %lu rows", simplified ? "simplified" : "traditional",
         table(words), static_cast<unsigned long>(index.keys.size()));
  return c.indexes.emplace(std::make_pair(simplified, words), std::move(index)).first->second;
}

// Adds text unless it is already there or is not text at all, and the code of its row when
// codes are asked for.
void add(std::string_view text, int64_t code, std::vector<std::string>& out,
         std::unordered_set<std::string>& seen, std::vector<int64_t>* codes) {
  if (text.empty() || !text::isValidUtf8(text)) return;
  std::string value(text);
  if (!seen.insert(value).second) return;
  out.push_back(std::move(value));
  if (codes) codes->push_back(code);
}

std::vector<std::string> fromIndex(bool simplified, bool words, const Pattern& pattern,
                                   std::vector<int64_t>* codes) {
  const Index& index = indexFor(simplified, words);
  DatabaseManager& store = DatabaseManager::getInstance();
  std::string sql = std::string(codes ? "SELECT HZ, SRM FROM " : "SELECT HZ FROM ") + table(words) +
                    " WHERE rowid = ?1";
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (size_t i = 0; i < index.keys.size() && out.size() < WildcardLookup::kMaxResults; ++i) {
    if (!pattern.matches(index.keys[i])) continue;
    store.forEachRow(simplified, sql, {index.rowids[i]},
                     [&](const DatabaseManager::RowReader& row) {
                       add(row.text(0), codes ? row.integer(1) : 0, out, seen, codes);
                     });
  }
  return out;
}

std::vector<std::string> fromEachCode(bool simplified, bool words, const Pattern& pattern,
                                      std::vector<int64_t>* matched) {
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
  std::string sql = "SELECT HZ, " + weightColumn(simplified, words) + " FROM " + table(words) +
                    " WHERE SRM = ?1 LIMIT ?2";
  std::vector<std::pair<Ranked, std::string>> rows;  // the row's code is in Ranked
  for (int64_t code : codes) {
    size_t rank = 0;
    int64_t weight = INT64_MAX;
    store.forEachRow(simplified, sql, {code, static_cast<int64_t>(WildcardLookup::kMaxResults)},
                     [&](const DatabaseManager::RowReader& row) {
                       weight = std::min(weight, row.integer(1));
                       rows.push_back({{weight, code, rank++}, std::string(row.text(0))});
                     });
  }
  std::sort(rows.begin(), rows.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const auto& row : rows) {
    if (out.size() >= WildcardLookup::kMaxResults) break;
    add(row.second, row.first.code, out, seen, matched);
  }
  return out;
}

}  // namespace

bool WildcardLookup::hasWildcard(const std::string& code) {
  return code.find(kWildcard) != std::string::npos;
}

std::vector<std::string> WildcardLookup::lookup(bool simplified, bool words,
                                                const std::string& code, Method method,
                                                std::vector<int64_t>* codes) {
  if (codes) codes->clear();
  Pattern pattern = parse(code);
  if (pattern.wildcards == 0) return {};
  if (method == Method::kAuto) {
    size_t expansions = 1;
    for (size_t i = 0; i < pattern.wildcards; ++i) expansions *= 5;
    method = expansions <= kMaxCodesLookedUp ? Method::kEachCode : Method::kIndex;
  }
  return method == Method::kEachCode ? fromEachCode(simplified, words, pattern, codes)
                                     : fromIndex(simplified, words, pattern, codes);
}

void WildcardLookup::clear() {
  cache().indexes.clear();
  cache().weights.clear();
}

}  // namespace numberinput
