#include "store/learning/learned_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/guarded_file.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/user_dirs.h"

namespace fs = std::filesystem;

namespace numberinput {
namespace {

// The primary key's order: each key's rows together.
constexpr char kAllSql[] = "SELECT key, text, count, last FROM learned";
// A choice: the entry's count goes up (never past the largest integer), or, when there is
// none, it is added.
constexpr char kBumpSql[] =
    "UPDATE learned SET count = count + (count < 9223372036854775807), last = ?3 "
    "WHERE key = ?1 AND text = ?2";
constexpr char kAddSql[] = "INSERT INTO learned(key, text, count, last) VALUES (?1, ?2, 1, ?3)";
constexpr char kMarkSql[] =
    "INSERT OR REPLACE INTO folded(journal, generation, offset) "
    "VALUES (?1, ?2, max(?3, coalesce((SELECT offset FROM folded "
    "WHERE journal = ?1 AND generation = ?2), 0)))";
constexpr char kClearedSql[] = "SELECT coalesce((SELECT at FROM cleared WHERE id = 0), 0)";
// Forgetting an entry: its row goes, and the time stays, so that a choice of it made before
// (still in some host's journal) is never written afterwards.
constexpr char kForgottenAtSql[] =
    "SELECT coalesce((SELECT at FROM forgotten WHERE key = ?1 AND text = ?2), 0)";
constexpr char kForgetSql[] = "DELETE FROM learned WHERE key = ?1 AND text = ?2 AND last <= ?3";
constexpr char kForgetMarkSql[] =
    "INSERT INTO forgotten(key, text, at) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(key, text) DO UPDATE SET at = max(at, ?3)";
constexpr char kAllForgottenSql[] = "SELECT key, text, at FROM forgotten";
constexpr char kTrimSql[] =
    "DELETE FROM learned WHERE (key, text) IN (SELECT key, text FROM learned "
    "ORDER BY count, last LIMIT max(0, (SELECT count(*) FROM learned) - ?1))";

int step(sqlite3_stmt* statement) {
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc;
}

// The first column of a statement's row (0 when it gives none); rc is SQLITE_DONE when it ran.
int64_t stepValue(sqlite3_stmt* statement, int& rc) {
  int64_t value = 0;
  rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    value = sqlite3_column_int64(statement, 0);
    rc = SQLITE_DONE;
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return value;
}

void bindText(sqlite3_stmt* statement, int index, const std::string& value) {
  sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
}

}  // namespace

struct LearnedFile::Statements {
  sqlite3_stmt* all = nullptr;
  sqlite3_stmt* bump = nullptr;
  sqlite3_stmt* add = nullptr;
  sqlite3_stmt* mark = nullptr;
  sqlite3_stmt* cleared = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* trim = nullptr;
  sqlite3_stmt* version = nullptr;
  // Null in a file that can only be read and has no such table yet (made by an older host).
  sqlite3_stmt* forgottenAt = nullptr;
  sqlite3_stmt* forget = nullptr;
  sqlite3_stmt* forgetMark = nullptr;
  sqlite3_stmt* allForgotten = nullptr;
  sqlite3_stmt** each[13] = {&all,    &bump,       &add,         &mark,    &cleared,
                             &begin,  &commit,     &trim,        &version, &forgottenAt,
                             &forget, &forgetMark, &allForgotten};
  ~Statements() {
    for (sqlite3_stmt** statement : each) sqlite3_finalize(*statement);
  }
};

bool LearnedFile::isCorruption(int rc) {
  rc &= 0xFF;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

int LearnedFile::prepareStatements() {
  statements_ = std::make_unique<Statements>();
  const char* sql[9] = {kAllSql,  kBumpSql,    kAddSql,
                        kMarkSql, kClearedSql, "BEGIN IMMEDIATE",
                        "COMMIT", kTrimSql,    "PRAGMA data_version"};
  int rc = SQLITE_OK;
  for (size_t i = 0; rc == SQLITE_OK && i < 9; ++i) {
    rc = sqlite3_prepare_v3(db_, sql[i], -1, SQLITE_PREPARE_PERSISTENT, statements_->each[i],
                            nullptr);
  }
  const char* forgetSql[4] = {kForgottenAtSql, kForgetSql, kForgetMarkSql, kAllForgottenSql};
  for (size_t i = 0; rc == SQLITE_OK && i < 4; ++i) {
    if (sqlite3_prepare_v3(db_, forgetSql[i], -1, SQLITE_PREPARE_PERSISTENT,
                           statements_->each[9 + i], nullptr) != SQLITE_OK) {
      NI_LOG("learned store %s: no forgotten entries yet (%s)", path_.c_str(), sqlite3_errmsg(db_));
      break;
    }
  }
  return rc;
}

LearnedFile::LearnedFile(std::string path) : path_(std::move(path)) {}

LearnedFile::~LearnedFile() {
  close();
}

void LearnedFile::close() {
  if (db_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  statements_.reset();
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

void LearnedFile::setWaiting(bool wait) {
  if (db_) sqlite3_busy_timeout(db_, wait ? kBusyMilliseconds : 0);
}

bool LearnedFile::takeReplaced() {
  bool replaced = replaced_;
  replaced_ = false;
  return replaced;
}

void LearnedFile::recover(const char* what) {
  NI_LOG("learned store %s failed while %s: %s", path_.c_str(), what,
         db_ ? sqlite3_errmsg(db_) : "not open");
  close();
  // Opening checks the file again and, found corrupt, keeps a copy and starts it afresh.
  open();
  replaced_ = true;
}

int LearnedFile::writeChoice(const Choice& choice, size_t& added) {
  Statements& s = *statements_;
  int rc = SQLITE_DONE;
  if (choice.forget) {
    // Only a file made by an older host, opened read-only, lacks the table; nothing is
    // written there.
    if (!s.forget || !s.forgetMark) return SQLITE_DONE;
    for (sqlite3_stmt* statement : {s.forget, s.forgetMark}) {
      bindText(statement, 1, choice.key);
      bindText(statement, 2, choice.text);
      sqlite3_bind_int64(statement, 3, choice.last);
      rc = step(statement);
      if (rc != SQLITE_DONE) break;
    }
    return rc;
  }
  if (s.forgottenAt) {
    bindText(s.forgottenAt, 1, choice.key);
    bindText(s.forgottenAt, 2, choice.text);
    const int64_t forgottenAt = stepValue(s.forgottenAt, rc);
    if (rc != SQLITE_DONE) return rc;
    if (choice.last <= forgottenAt) return SQLITE_DONE;  // forgotten since it was made
  }
  for (sqlite3_stmt* statement : {s.bump, s.add}) {
    bindText(statement, 1, choice.key);
    bindText(statement, 2, choice.text);
    sqlite3_bind_int64(statement, 3, choice.last);
    rc = step(statement);
    if (rc != SQLITE_DONE) break;
    if (statement == s.add) ++added;
    if (sqlite3_changes(db_) > 0) break;
  }
  return rc;
}

int LearnedFile::writeOnce(const std::vector<Choice>& choices, const std::vector<FoldMark>& marks,
                           size_t& added) {
  Statements& s = *statements_;
  int rc = step(s.begin);
  if (rc != SQLITE_DONE) return rc;
  const int64_t clearedAt = stepValue(s.cleared, rc);
  for (size_t i = 0; rc == SQLITE_DONE && i < choices.size(); ++i) {
    if (choices[i].last <= clearedAt) continue;  // emptied since it was made
    rc = writeChoice(choices[i], added);
  }
  for (size_t i = 0; rc == SQLITE_DONE && i < marks.size(); ++i) {
    bindText(s.mark, 1, marks[i].journal);
    sqlite3_bind_int64(s.mark, 2, marks[i].generation);
    sqlite3_bind_int64(s.mark, 3, static_cast<int64_t>(marks[i].offset));
    rc = step(s.mark);
  }
  if (rc == SQLITE_DONE) rc = step(s.commit);
  if (rc != SQLITE_DONE && !sqlite3_get_autocommit(db_)) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return rc;
}

bool LearnedFile::write(const std::vector<Choice>& choices, const std::vector<FoldMark>& marks,
                        size_t* added) {
  // Read-only: what waits is kept by the store, and said once when the file was opened.
  if (readOnly_) return false;
  size_t count = 0;
  int rc = db_ ? writeOnce(choices, marks, count) : SQLITE_CANTOPEN;
  if (isCorruption(rc)) {
    recover("recording");
    // Into the new file, once. The marks of the old one mean nothing there, but the choices
    // they cover are in it now.
    count = 0;
    if (db_) rc = writeOnce(choices, marks, count);
  }
  if ((rc & 0xFF) == SQLITE_FULL && db_) {
    // The log holds many copies of the same few pages: moved into the file and emptied, it
    // gives back more room than the file takes.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    count = 0;
    rc = writeOnce(choices, marks, count);
  }
  if (rc != SQLITE_DONE) {
    if ((rc & 0xFF) == SQLITE_FULL || (rc & 0xFF) == SQLITE_IOERR) {
      // The user hears of it once, until a write goes through again.
      if (!warnedFull_) {
        NI_WARN(
            "learned store %s cannot be written (%s): choices wait in memory and are written "
            "once there is room",
            path_.c_str(), db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
      }
      warnedFull_ = true;
    } else if (!failing_) {
      NI_LOG("learned store %s: %zu choices not written yet: %s", path_.c_str(), choices.size(),
             db_ ? sqlite3_errmsg(db_) : "the file is not usable");
    }
    failing_ = true;
    return false;
  }
  if (warnedFull_) NI_LOG("learned store %s: the choices that waited are written", path_.c_str());
  failing_ = warnedFull_ = false;
  if (added) *added = count;
  return true;
}

int64_t LearnedFile::dataVersion() {
  if (!db_) return -1;
  int64_t version = -1;
  if (sqlite3_step(statements_->version) == SQLITE_ROW) {
    version = sqlite3_column_int64(statements_->version, 0);
  }
  sqlite3_reset(statements_->version);
  return version;
}

bool LearnedFile::load(LearnedLists& lists, int64_t* clearedAt) {
  if (!db_) return false;
  // One read transaction: the entries and the clearing time agree.
  sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* statement = statements_->all;
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    auto column = [&](int i) {
      const unsigned char* value = sqlite3_column_text(statement, i);
      return std::string_view(value ? reinterpret_cast<const char*>(value) : "",
                              static_cast<size_t>(sqlite3_column_bytes(statement, i)));
    };
    std::string_view key = column(0);
    std::string_view text = column(1);
    if (key.empty() || text.empty() || !text::isValidUtf8(key) || !text::isValidUtf8(text)) {
      continue;
    }
    lists.add(key, text, sqlite3_column_int64(statement, 2), sqlite3_column_int64(statement, 3));
  }
  sqlite3_reset(statement);
  if (rc == SQLITE_DONE && statements_->allForgotten) {
    sqlite3_stmt* forgotten = statements_->allForgotten;
    while ((rc = sqlite3_step(forgotten)) == SQLITE_ROW) {
      auto column = [&](int i) {
        const unsigned char* value = sqlite3_column_text(forgotten, i);
        return std::string_view(value ? reinterpret_cast<const char*>(value) : "",
                                static_cast<size_t>(sqlite3_column_bytes(forgotten, i)));
      };
      lists.addForgotten(column(0), column(1), sqlite3_column_int64(forgotten, 2));
    }
    sqlite3_reset(forgotten);
  }
  if (rc == SQLITE_DONE && clearedAt) {
    *clearedAt = 0;
    if (sqlite3_step(statements_->cleared) == SQLITE_ROW) {
      *clearedAt = sqlite3_column_int64(statements_->cleared, 0);
    }
    sqlite3_reset(statements_->cleared);
  }
  sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  lists.sortAll();
  if (rc != SQLITE_DONE) {
    lists.clear();
    if (isCorruption(rc)) {
      recover("reading");
    } else {
      NI_LOG("learned store %s could not be read: %s", path_.c_str(), sqlite3_errmsg(db_));
    }
    return false;
  }
  return true;
}

bool LearnedFile::trim(size_t maxEntries) {
  if (!db_) return false;
  sqlite3_bind_int64(statements_->trim, 1, static_cast<int64_t>(maxEntries));
  if (step(statements_->trim) != SQLITE_DONE) {
    NI_LOG("learned store %s: trim failed: %s", path_.c_str(), sqlite3_errmsg(db_));
    return false;
  }
  bool dropped = sqlite3_changes(db_) > 0;
  // The times of forgotten entries are kept for as many, the latest.
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_,
                         "DELETE FROM forgotten WHERE (key, text) IN (SELECT key, text FROM "
                         "forgotten ORDER BY at LIMIT max(0, (SELECT count(*) FROM forgotten) - "
                         "?1))",
                         -1, &statement, nullptr) == SQLITE_OK) {
    sqlite3_bind_int64(statement, 1, static_cast<int64_t>(maxEntries));
    sqlite3_step(statement);
  }
  sqlite3_finalize(statement);
  return dropped;
}

}  // namespace numberinput
