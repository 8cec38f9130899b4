// Rows of the context order written straight into a fixture table: each context with its
// packed followers (context::packFollower), in a table made first when create.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "store/context_order.h"

namespace numberinput::testing {

inline void insertContexts(const std::filesystem::path& file,
                           const std::vector<std::pair<std::string, std::string>>& rows,
                           bool create = false) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  if (create) {
    ASSERT_EQ(sqlite3_exec(db, context::kCreateSql, nullptr, nullptr, nullptr), SQLITE_OK);
  }
  for (const auto& [key, packed] : rows) {
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "INSERT INTO zimb_context VALUES (?1, ?2)", -1, &insert, nullptr),
        SQLITE_OK);
    sqlite3_bind_int64(insert, 1, context::contextKey(key));
    sqlite3_bind_blob(insert, 2, packed.data(), static_cast<int>(packed.size()), SQLITE_STATIC);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_finalize(insert);
  }
  sqlite3_close(db);
}

}  // namespace numberinput::testing
