/*
 * Turns a weighted vocabulary into rows of context and packed followers, describes them in a
 * report line and stores them in SQLite. Building tallies weights in a hash map, then goes through
 * the contexts in text order, keeps the heaviest followers that have a stroke code and packs each
 * with a cost in bits. The insert step creates the table itself and needs only an open database
 * and a finished model.
 */
#include "tools/tablegen/context_model.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <unordered_map>

#include "store/context_order.h"
#include "tools/tablegen/table_writer.h"
#include "tools/tablegen/utf8.h"

namespace numberinput::tablegen {

namespace {

struct Counts {
  double total = 0;  // every occurrence of the context
  std::unordered_map<std::string, double> next;
};

}  // namespace

ContextModel buildContextModel(const Vocabulary& vocabulary, const StrokeData& strokes,
                               const ContextSettings& settings) {
  ContextModel model;
  if (!settings.enabled) return model;
  std::unordered_map<std::string, Counts> counts;
  for (const auto& entry : vocabulary.entries) {
    if (entry.weight <= 0) continue;
    const auto points = splitCodePoints(entry.text);
    if (!points) continue;
    const auto weight = static_cast<double>(entry.weight);
    const size_t n = points->size();
    // With length 2, an entry ABC counts the contexts A, B, C, AB and BC; C and BC end the entry,
    // so they add to a total but to no follower.
    for (size_t length = 1; length <= settings.length; ++length) {
      for (size_t i = 0; i + length <= n; ++i) {
        std::string context;
        for (size_t k = i; k < i + length; ++k) context += (*points)[k];
        Counts& c = counts[context];
        c.total += weight;
        if (i + length < n) c.next[(*points)[i + length]] += weight;
      }
    }
  }
  // The pointers lead into counts, which must not change from here on. Sorting by key makes the
  // row order independent of hashing.
  std::map<std::string, const Counts*> ordered;
  for (const auto& [key, c] : counts) {
    if (!c.next.empty()) ordered.emplace(key, &c);
  }
  std::vector<std::pair<std::string, double>> next;
  std::string codes;
  for (const auto& [key, c] : ordered) {
    next.clear();
    for (const auto& [follower, weight] : c->next) {
      if (strokes.codes.count(follower)) next.emplace_back(follower, weight);
    }
    std::sort(next.begin(), next.end(), [](const auto& a, const auto& b) {
      return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    // The cut comes after the stroke code filter, so a follower that cannot be typed takes no
    // place. Totals stay uncut.
    if (next.size() > settings.followers) next.resize(settings.followers);
    std::string packed;
    for (const auto& [follower, weight] : next) {
      // A follower's weight is also in the total, so the ratio is at most 1 and the cost never
      // negative: weight 10 of 40 gives 2 bits.
      const double bits = -std::log2(weight / c->total);
      codes.clear();
      for (const std::string& code : strokes.codes.at(follower)) {
        if (!codes.empty()) codes.push_back(' ');
        codes += code.substr(0, 6);
      }
      context::packFollower(packed, follower,
                            static_cast<int>(std::lround(bits * context::kCostPerBit)), codes);
    }
    if (packed.empty()) continue;
    model.followers += next.size();
    model.bytes += key.size() + packed.size();
    model.rows.emplace_back(key, std::move(packed));
  }
  return model;
}

std::string formatContextModel(const ContextModel& model, const ContextSettings& settings) {
  if (!settings.enabled) return "zimb_context: none\n";
  char line[256];
  std::snprintf(line, sizeof line,
                "zimb_context: %zu contexts of up to %zu characters, %zu followers (at most %zu "
                "each), %.1f MB packed\n",
                model.rows.size(), settings.length, model.followers, settings.followers,
                static_cast<double>(model.bytes) / 1e6);
  return line;
}

void insertContextModel(sqlite3* db, const ContextModel& model, const std::string& path) {
  // Builds the error when called, so the message is that of the call that just failed.
  auto fail = [&] { return WriteError(path + ": " + sqlite3_errmsg(db)); };
  if (sqlite3_exec(db, context::kCreateSql, nullptr, nullptr, nullptr) != SQLITE_OK) throw fail();
  sqlite3_stmt* raw = nullptr;
  const std::string insert =
      std::string("INSERT INTO ") + context::kTable + "(ID, NEXT) VALUES (?1, ?2)";
  if (sqlite3_prepare_v2(db, insert.c_str(), -1, &raw, nullptr) != SQLITE_OK) throw fail();
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
  for (const auto& [text, packed] : model.rows) {
    const int64_t key = context::contextKey(text);
    if (key < 0) continue;
    sqlite3_bind_int64(raw, 1, key);
    // SQLITE_STATIC makes SQLite read the bytes in place; they belong to model.rows, which
    // outlives the step.
    sqlite3_bind_blob(raw, 2, packed.data(), static_cast<int>(packed.size()), SQLITE_STATIC);
    if (sqlite3_step(raw) != SQLITE_DONE) throw fail();
    sqlite3_reset(raw);
  }
}

}  // namespace numberinput::tablegen
