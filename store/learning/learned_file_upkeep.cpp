// The learned file's upkeep besides the choices: counting, the journals' marks, emptying.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>

#include "platform/log.h"
#include "store/learning/learned_file.h"

namespace numberinput {

size_t LearnedFile::rows() {
  if (!db_) return 0;
  sqlite3_stmt* statement = nullptr;
  size_t count = 0;
  if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM learned", -1, &statement, nullptr) ==
          SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    count = static_cast<size_t>(sqlite3_column_int64(statement, 0));
  }
  sqlite3_finalize(statement);
  return count;
}

// 0 means nothing of the journal is marked as folded: no row, a closed file or a failed query. The
// generation must match too, so a mark left under the same name by another generation does not
// count.
size_t LearnedFile::foldedOffset(const std::string& journal, uint32_t generation) {
  if (!db_) return 0;
  sqlite3_stmt* statement = nullptr;
  size_t offset = 0;
  if (sqlite3_prepare_v2(db_, "SELECT offset FROM folded WHERE journal = ?1 AND generation = ?2",
                         -1, &statement, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(statement, 1, journal.data(), static_cast<int>(journal.size()),
                      SQLITE_STATIC);
    sqlite3_bind_int64(statement, 2, generation);
    if (sqlite3_step(statement) == SQLITE_ROW) {
      // A negative value would turn into a huge size_t, so -5 is read as 0.
      offset = static_cast<size_t>(std::max<int64_t>(0, sqlite3_column_int64(statement, 0)));
    }
  }
  sqlite3_finalize(statement);
  return offset;
}

void LearnedFile::forgetJournal(const std::string& journal) {
  if (!db_) return;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, "DELETE FROM folded WHERE journal = ?1", -1, &statement, nullptr) ==
      SQLITE_OK) {
    sqlite3_bind_text(statement, 1, journal.data(), static_cast<int>(journal.size()),
                      SQLITE_STATIC);
    sqlite3_step(statement);  // a row left behind names a journal that is gone: harmless
  }
  sqlite3_finalize(statement);
}

bool LearnedFile::clear() {
  if (!db_) return false;
  sqlite3_stmt* statement = nullptr;
  // IMMEDIATE takes the write lock at once, so another writer in the way fails this call before
  // anything is deleted. Both deletions and the clearing time below then commit together or not at
  // all.
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE; DELETE FROM learned; DELETE FROM forgotten;",
                        nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO cleared(id, at) VALUES (0, ?1)", -1,
                            &statement, nullptr);
  }
  if (rc == SQLITE_OK) {
    // Choices made up to now, by any host, are left out of every later write.
    sqlite3_bind_int64(statement, 1,
                       std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count());
    rc = sqlite3_step(statement) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db_);
  }
  sqlite3_finalize(statement);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    NI_LOG("learned store %s could not be emptied: %s", path_.c_str(), sqlite3_errmsg(db_));
    // Autocommit is off only inside a transaction, so a BEGIN that failed leaves nothing to roll
    // back. The log line comes first because ROLLBACK would replace the error message.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  // The emptying is already committed, so the result of moving the log into the main file and
  // truncating it is ignored.
  sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  NI_LOG("learned store %s emptied", path_.c_str());
  return true;
}

}  // namespace numberinput
