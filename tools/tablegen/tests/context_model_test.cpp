/*
 * Builds a context model from a six-character stroke table and a seven-entry vocabulary, then
 * checks which characters may follow a context, in what order and at what cost. Two helpers find a
 * context's row and unpack its followers, so the tests compare parsed values. The last test sends
 * the model through a real SQLite file and reads one row back by its key.
 */
#include "tools/tablegen/context_model.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "store/context_order.h"
#include "tools/tablegen/table_writer.h"

namespace numberinput::tablegen {
namespace {

StrokeData strokes() {
  StrokeData data;
  // 岁 has two stroke orders, so its follower entry must carry both codes, joined by a space in
  // this order.
  data.codes = {{"中", {"2512"}},   {"国", {"251112"}}, {"间", {"425112"}},
                {"家", {"445135"}}, {"队", {"5234"}},   {"岁", {"252354", "2523"}}};
  return data;  // 人 has no code: it can never be typed, so it never follows
}

Vocabulary vocabulary() {
  // 中 totals 50 + 100 + 10 + 500 + 5 = 665. 中人 counts towards that total even though 人 is never
  // listed as a follower.
  Vocabulary v;
  v.entries = {{"中", 50},     {"中国", 100}, {"中间", 10}, {"中人", 500},
               {"国家队", 30}, {"中岁", 5},   {"国家", 0}};
  return v;
}

// The pointer refers into `model.rows`, so the model must outlive it; null means the context has
// no row.
const std::pair<std::string, std::string>* row(const ContextModel& model, const std::string& key) {
  for (const auto& r : model.rows) {
    if (r.first == key) return &r;
  }
  return nullptr;
}

// A context without a row gives an empty list, the same as a row without followers.
std::vector<context::Follower> followersOf(const ContextModel& model, const std::string& key) {
  std::vector<context::Follower> out;
  if (const auto* r = row(model, key)) context::parseFollowers(r->second, out);
  return out;
}

TEST(ContextModel, FollowersAreAdjacentCharactersInsideWordsLikeliestFirst) {
  ContextSettings settings;
  settings.length = 1;
  const ContextModel model = buildContextModel(vocabulary(), strokes(), settings);
  const auto next = followersOf(model, "中");
  ASSERT_EQ(next.size(), 3u);  // 人 has no stroke code
  EXPECT_EQ(next[0].text, "国");
  EXPECT_EQ(next[1].text, "间");
  EXPECT_EQ(next[2].text, "岁");
  EXPECT_EQ(next[2].codes, "252354 2523");
  // 中 occurs with a weight of 665 in all; 中国 holds 100 of it.
  EXPECT_EQ(next[0].cost, std::lround(-std::log2(100.0 / 665) * context::kCostPerBit));
  // The last character of a word follows nothing; a weightless word counts for nothing.
  EXPECT_EQ(row(model, "队"), nullptr);
  EXPECT_EQ(followersOf(model, "国").size(), 1u);
  EXPECT_EQ(row(model, "中国"), nullptr);  // one character of context only
}

TEST(ContextModel, LongerContextsAndTheCapOnFollowers) {
  ContextSettings settings;
  settings.length = 2;
  // With room for one follower, 国 (100) stays and 间 (10) and 岁 (5) are cut.
  settings.followers = 1;
  const ContextModel model = buildContextModel(vocabulary(), strokes(), settings);
  const auto next = followersOf(model, "中");
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].text, "国");
  const auto pair = followersOf(model, "国家");
  ASSERT_EQ(pair.size(), 1u);
  EXPECT_EQ(pair[0].text, "队");
  // 国家 carries weight 30 and all of it leads to 队, so -log2(30/30) is 0 and is raised to 1.
  EXPECT_EQ(pair[0].cost, 1);  // certain: the cost never reaches 0
  settings.enabled = false;
  EXPECT_TRUE(buildContextModel(vocabulary(), strokes(), settings).rows.empty());
}

TEST(ContextModel, TheTableFileHoldsTheModelForOneLookupAContext) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time off each other's file.
  const fs::path path = fs::temp_directory_path() / ("context-model-" + std::to_string(getpid()));
  const ContextModel model = buildContextModel(vocabulary(), strokes(), {});
  writeCodeTables(path.string(), {{2512, "中", 1, 10, "2512"}}, {},
                  [&](sqlite3* db, const std::string& at) { insertContextModel(db, model, at); });
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, context::kLookupSql, -1, &statement, nullptr), SQLITE_OK);
  sqlite3_bind_int64(statement, 1, context::contextKey("中"));
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  // The blob is copied by its byte count, as it may hold zero bytes, and before finalizing, which
  // ends the column pointer's life.
  const std::string packed(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                           static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
  EXPECT_EQ(packed, row(model, "中")->second);
  sqlite3_finalize(statement);
  sqlite3_close(db);
  fs::remove(path);
}

}  // namespace
}  // namespace numberinput::tablegen
