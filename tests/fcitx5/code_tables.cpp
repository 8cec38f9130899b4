/*
 * Runs SQL on the generated SQLite files. Each query() call opens the chosen table read-only,
 * collects the rows as text and closes it again; the other lookups are built on it. A table that
 * cannot be opened or a statement that cannot be prepared gives no rows rather than an error.
 */
#include "tests/fcitx5/code_tables.h"

#include <sqlite3.h>

namespace numberinput::fcitx5_testing {

std::string tablePath(bool traditional) {
  return std::string(NUMBERINPUT_RESOURCE_DIR) + (traditional ? "/Qor_CHT.dat" : "/QorUsb.db");
}

std::vector<std::vector<std::string>> query(const std::string& sql, long long code,
                                            bool traditional) {
  std::vector<std::vector<std::string>> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(tablePath(traditional).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
      // SQLite numbers parameters from 1.
      if (sqlite3_bind_parameter_count(statement) > 0) sqlite3_bind_int64(statement, 1, code);
      while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<std::string>& row = rows.emplace_back();
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
          const unsigned char* text = sqlite3_column_text(statement, i);
          // A NULL column comes back as a null pointer, which std::string must not be built from,
          // so it becomes "".
          row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
      }
    }
    sqlite3_finalize(statement);
  }
  // Also reached when opening failed, as SQLite can hand back a handle even then.
  sqlite3_close(db);
  return rows;
}

std::vector<std::string> characterRows(long long code, bool traditional) {
  std::vector<std::string> texts;
  for (auto& row : query("SELECT HZ FROM zimb WHERE SRM = ?1", code, traditional)) {
    texts.push_back(row[0]);
  }
  return texts;
}

long long codeWithMoreThan(int rows) {
  // The row count travels through the code argument, as the value of ?1.
  auto found = query(
      "SELECT SRM FROM zimb WHERE SRM < 1000000 GROUP BY SRM HAVING COUNT(*) > ?1 "
      "ORDER BY SRM LIMIT 1",
      rows);
  return found.empty() ? 0 : std::stoll(found[0][0]);
}

}  // namespace numberinput::fcitx5_testing
