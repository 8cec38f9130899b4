// One open code table and its prepared statements, as DatabaseManager keeps it.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <string>
#include <unordered_map>

#include "platform/log.h"
#include "store/database_manager.h"

namespace numberinput {

// A connection and its prepared statements. The lookups are the same few statements at
// every key stroke, so they are prepared once and reset after each use.
struct DatabaseManager::Connection {
  sqlite3* db = nullptr;
  std::string path;
  // A statement found the file damaged: it is opened again before the next statement.
  bool damaged = false;
  std::unordered_map<std::string, sqlite3_stmt*> statements;
  // Every statement runs against a deadline; SQLite asks the progress handler every few
  // thousand steps, and a past deadline interrupts the statement.
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  bool warnedSlow = false;
  // The lookups of the packed lists, when the table has them filled: by slot, zimb_lists,
  // cimb_lists, zimb_wildcards, cimb_wildcards, and the lists by reading, with their keys.
  static constexpr int kSlots = 5;
  static constexpr int kReadingSlot = 4;
  static constexpr const char* kPackedTables[kSlots] = {
      "zimb_lists", "cimb_lists", "zimb_wildcards", "cimb_wildcards", "readings"};
  static constexpr const char* kKeyColumns[kSlots] = {"SRM", "SRM", "SRM", "SRM", "KEY"};
  static constexpr const char* kWithout[kSlots] = {
      "codes read row by row", "codes read row by row",
      "codes with three wildcards or more read from an index",
      "codes with three wildcards or more read from an index", "no lookup by reading"};
  sqlite3_stmt* lists[kSlots] = {};
  // The same lookup that also gives each entry's code, for a caller that draws them; null for
  // a table older than the stroke hints (no CODES). The codes are longer than the texts and
  // often on overflow pages: a key that shows no codes does not read them.
  sqlite3_stmt* listsWithCodes[kSlots] = {};
  // The texts (and the codes), read straight from the row where the key is the table's row id
  // (the code tables' lists): moving an open blob handle to the next row costs a fraction of a
  // statement's step and reset. Made at the first lookup; dropped when a row cannot be read
  // (a code without a list, a row without codes, a damaged row), where the statement answers.
  bool keyIsRowId[kSlots] = {};
  sqlite3_blob* texts[kSlots] = {};
  sqlite3_blob* codes[kSlots] = {};

  static int progress(void* self) {
    return std::chrono::steady_clock::now() > static_cast<Connection*>(self)->deadline ? 1 : 0;
  }

  ~Connection() {
    for (sqlite3_stmt* statement : lists) sqlite3_finalize(statement);
    for (sqlite3_stmt* statement : listsWithCodes) sqlite3_finalize(statement);
    for (sqlite3_blob* blob : texts) sqlite3_blob_close(blob);
    for (sqlite3_blob* blob : codes) sqlite3_blob_close(blob);
    for (auto& [sql, statement] : statements) sqlite3_finalize(statement);
    sqlite3_close(db);
  }

  // The derived lists are used only when filled: editing the rows empties them.
  void prepareLists() {
    for (int slot = 0; slot < kSlots; ++slot) {
      const std::string table = kPackedTables[slot];
      sqlite3_stmt* probe = nullptr;
      bool filled = sqlite3_prepare_v2(db, ("SELECT 1 FROM " + table + " LIMIT 1").c_str(), -1,
                                       &probe, nullptr) == SQLITE_OK &&
                    sqlite3_step(probe) == SQLITE_ROW;
      sqlite3_finalize(probe);
      if (!filled) {
        NI_LOG("%s: no lists, %s", table.c_str(), kWithout[slot]);
        continue;
      }
      auto prepareList = [&](const char* columns) -> sqlite3_stmt* {
        const std::string sql = std::string("SELECT ") + columns + " FROM " + table + " WHERE " +
                                kKeyColumns[slot] + " = ?1";
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement,
                               nullptr) == SQLITE_OK) {
          return statement;
        }
        sqlite3_finalize(statement);
        return nullptr;
      };
      listsWithCodes[slot] = prepareList("HZ, CODES");
      lists[slot] = prepareList("HZ");
      keyIsRowId[slot] = isRowId(table, kKeyColumns[slot]);
      if (!lists[slot]) {
        NI_LOG("%s: cannot be read (%s), %s", table.c_str(), sqlite3_errmsg(db),
               slot < 2 ? "codes read row by row"
                        : "codes with three wildcards or more read from an index");
      }
    }
  }

  // Whether the column is the table's row id under another name (INTEGER PRIMARY KEY).
  bool isRowId(const std::string& table, const char* column) {
    const char* type = nullptr;
    int primaryKey = 0;
    if (sqlite3_table_column_metadata(db, "main", table.c_str(), column, &type, nullptr, nullptr,
                                      &primaryKey, nullptr) != SQLITE_OK ||
        !primaryKey || !type || sqlite3_stricmp(type, "INTEGER") != 0) {
      return false;
    }
    // The only column of the key, in a table with row ids.
    sqlite3_stmt* probe = nullptr;
    const std::string sql = "SELECT COUNT(*) FROM pragma_table_info('" + table + "') WHERE pk > 0";
    bool alone = sqlite3_prepare_v2(db, sql.c_str(), -1, &probe, nullptr) == SQLITE_OK &&
                 sqlite3_step(probe) == SQLITE_ROW && sqlite3_column_int(probe, 0) == 1;
    sqlite3_finalize(probe);
    return alone;
  }

  // A list's texts, and its codes when asked for, by row id; false when the row cannot be read
  // this way.
  bool readByRowId(int slot, int64_t key, std::string& packed, std::string* fullCodes) {
    if (!keyIsRowId[slot]) return false;
    if (!readBlob(texts[slot], slot, "HZ", key, packed)) return false;
    return !fullCodes || readBlob(codes[slot], slot, "CODES", key, *fullCodes);
  }

  bool readBlob(sqlite3_blob*& blob, int slot, const char* column, int64_t key,
                std::string& packed) {
    int rc = blob ? sqlite3_blob_reopen(blob, key)
                  : sqlite3_blob_open(db, "main", kPackedTables[slot], column, key, 0, &blob);
    const int size = rc == SQLITE_OK ? sqlite3_blob_bytes(blob) : 0;
    if (rc == SQLITE_OK) {
      packed.resize(static_cast<size_t>(size));
      rc = sqlite3_blob_read(blob, packed.data(), size, 0);
    }
    if (rc != SQLITE_OK) {
      packed.clear();
      sqlite3_blob_close(blob);
      blob = nullptr;
      return false;
    }
    return true;
  }

  sqlite3_stmt* prepare(const std::string& sql) {
    auto found = statements.find(sql);
    if (found != statements.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()) + 1,
                                SQLITE_PREPARE_PERSISTENT, &statement, &tail);
    if (rc != SQLITE_OK || statement == nullptr) {
      sqlite3_finalize(statement);
      return nullptr;
    }
    if (tail && *tail) {
      // A second statement in the text is never run.
      sqlite3_finalize(statement);
      return nullptr;
    }
    // Bounded: only the engine's own statements repeat; others are one-off.
    if (statements.size() >= 32) {
      for (auto& [text, cached] : statements) sqlite3_finalize(cached);
      statements.clear();
    }
    statements.emplace(sql, statement);
    return statement;
  }
};

}  // namespace numberinput
