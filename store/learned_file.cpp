#include "store/learned_file.h"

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

// Small pages and no second index: a choice writes one small page to the log.
constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS learned(key TEXT NOT NULL, text TEXT NOT NULL, "
    "count INTEGER NOT NULL, last INTEGER NOT NULL, PRIMARY KEY(key, text)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS folded(journal TEXT PRIMARY KEY, generation INTEGER NOT NULL, "
    "offset INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS cleared(id INTEGER PRIMARY KEY CHECK (id = 0), at INTEGER);";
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
constexpr char kTrimSql[] =
    "DELETE FROM learned WHERE (key, text) IN (SELECT key, text FROM learned "
    "ORDER BY count, last LIMIT max(0, (SELECT count(*) FROM learned) - ?1))";

bool isCorruption(int rc) {
  rc &= 0xFF;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

int step(sqlite3_stmt* statement) {
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc;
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
  sqlite3_stmt** each[9] = {&all, &bump, &add, &mark, &cleared, &begin, &commit, &trim, &version};
  ~Statements() {
    for (sqlite3_stmt** statement : each) sqlite3_finalize(*statement);
  }
};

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

bool LearnedFile::prepare(const std::string& path) {
  std::error_code error;
  fs::path file(path);
  fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (!fs::exists(folder, error)) {
    fs::create_directories(folder, error);
    if (!error) fs::permissions(folder, fs::perms::owner_all, error);
  }
  // Created here, not by SQLite, so that it is the user's alone from the start; SQLite gives
  // the log and index files it makes beside it the same mode.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    NI_WARN("learned store %s cannot be written (%s); learning stays off, tables' order used",
            path.c_str(), fd < 0 ? std::strerror(errno) : "not a regular file");
    if (fd >= 0) ::close(fd);
    return false;
  }
  if ((info.st_mode & 0777) != 0600) fchmod(fd, 0600);
  ::close(fd);
  return true;
}

bool LearnedFile::open() {
  if (db_) return true;
  fs::path file(path_);
  fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::string message;
  int rc = SQLITE_OK;
  busy_ = false;
  if (openChecked(message, rc)) return true;
  if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) {
    if (!failing_) NI_LOG("learned store %s: held by another process; tried again", path_.c_str());
    failing_ = busy_ = true;
    return false;
  }
  if (!isCorruption(rc)) {
    NI_WARN("learned store %s cannot be used (%s); learning stays off, tables' order used",
            path_.c_str(), message.c_str());
    return false;
  }
  {
    // Under the folder's lock, checked again: another host may have set it aside and started
    // a new one meanwhile, which must not be set aside in turn.
    guarded_file::FolderLock lock(folder.string());
    if (openChecked(message, rc)) return true;
    if (isCorruption(rc)) setAside(message);
    if (isCorruption(rc) && openChecked(message, rc)) return true;
  }
  NI_WARN("learned store %s cannot be used (%s); learning stays off, tables' order used",
          path_.c_str(), message.c_str());
  return false;
}

void LearnedFile::setAside(const std::string& message) {
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
  std::string aside;
  int savedErrno = 0;
  if (!guarded_file::renameAside(path_, path_ + ".corrupt-" + std::to_string(stamp), &aside,
                                 &savedErrno)) {
    NI_WARN("learned store %s is corrupt (%s) and could not be moved aside: %s", path_.c_str(),
            message.c_str(), std::strerror(savedErrno));
    return;
  }
  // Its log goes with it: it may hold what the user wants back; unless a new file was
  // started at the name meanwhile, whose log it would be. The log's index stays: SQLite
  // rebuilds it for whoever opens the name first.
  std::string walAside;
  std::error_code error;
  if (!fs::exists(path_, error) && fs::exists(path_ + "-wal", error)) {
    guarded_file::renameAside(path_ + "-wal", aside + "-wal", &walAside, &savedErrno);
  }
  replaced_ = true;
  NI_WARN("learned store %s is corrupt (%s); moved to %s, starting a new one", path_.c_str(),
          message.c_str(), aside.c_str());
}

bool LearnedFile::openChecked(std::string& message, int& rc) {
  if (!prepare(path_)) {
    message = "cannot be written";
    rc = SQLITE_CANTOPEN;
    return false;
  }

  rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  // Until the file proves sound, closing it keeps its log: a corrupt file's log goes aside
  // with it.
  int keepLog = 1;
  if (rc == SQLITE_OK) sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keepLog);
  if (rc == SQLITE_OK) {
    // Another host may be writing: wait a little rather than fail the write.
    sqlite3_busy_timeout(db_, kBusyMilliseconds);
    sqlite3_extended_result_codes(db_, 1);
    // The page size holds for a new file only; a file made with another keeps its own.
    rc = sqlite3_exec(db_,
                      ("PRAGMA page_size=1024; PRAGMA journal_mode=WAL; "
                       "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=" +
                       std::to_string(kCheckpointPages) + ";")
                          .c_str(),
                      nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_stmt* check = nullptr;
      rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
      int checked = rc == SQLITE_OK ? sqlite3_step(check) : rc;
      if (checked == SQLITE_ROW) {
        const unsigned char* result = sqlite3_column_text(check, 0);
        bool sound = result && std::strcmp(reinterpret_cast<const char*>(result), "ok") == 0;
        rc = sound ? SQLITE_OK : SQLITE_CORRUPT;
      } else {
        // A file another process holds is not a corrupt one.
        rc = checked == SQLITE_DONE ? SQLITE_CORRUPT : checked;
      }
      sqlite3_finalize(check);
    }
    if (rc == SQLITE_OK && sqlite3_db_readonly(db_, "main") == 1) rc = SQLITE_READONLY;
  }
  if (rc == SQLITE_OK) {
    keepLog = 0;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keepLog);
    statements_ = std::make_unique<Statements>();
    const char* sql[9] = {kAllSql,  kBumpSql,    kAddSql,
                          kMarkSql, kClearedSql, "BEGIN IMMEDIATE",
                          "COMMIT", kTrimSql,    "PRAGMA data_version"};
    for (size_t i = 0; rc == SQLITE_OK && i < 9; ++i) {
      rc = sqlite3_prepare_v3(db_, sql[i], -1, SQLITE_PREPARE_PERSISTENT, statements_->each[i],
                              nullptr);
    }
  }
  if (rc == SQLITE_OK) return true;
  message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  close();
  return false;
}

void LearnedFile::recover(const char* what) {
  NI_LOG("learned store %s failed while %s: %s", path_.c_str(), what,
         db_ ? sqlite3_errmsg(db_) : "not open");
  close();
  // Opening checks the file and moves a corrupt one aside.
  open();
  replaced_ = true;
}

int LearnedFile::writeOnce(const std::vector<Choice>& choices, const std::vector<FoldMark>& marks,
                           size_t& added) {
  Statements& s = *statements_;
  int rc = step(s.begin);
  if (rc != SQLITE_DONE) return rc;
  int64_t clearedAt = 0;
  rc = sqlite3_step(s.cleared);
  if (rc == SQLITE_ROW) {
    clearedAt = sqlite3_column_int64(s.cleared, 0);
    rc = SQLITE_DONE;
  }
  sqlite3_reset(s.cleared);
  for (size_t i = 0; rc == SQLITE_DONE && i < choices.size(); ++i) {
    const Choice& choice = choices[i];
    if (choice.last <= clearedAt) continue;  // emptied since it was made
    for (sqlite3_stmt* statement : {s.bump, s.add}) {
      bindText(statement, 1, choice.key);
      bindText(statement, 2, choice.text);
      sqlite3_bind_int64(statement, 3, choice.last);
      rc = step(statement);
      if (rc != SQLITE_DONE) break;
      if (statement == s.add) ++added;
      if (sqlite3_changes(db_) > 0) break;
    }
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
  size_t count = 0;
  int rc = db_ ? writeOnce(choices, marks, count) : SQLITE_CANTOPEN;
  if (isCorruption(rc)) {
    recover("recording");
    // Into the new file, once. The marks of the old one mean nothing there, but the choices
    // they cover are in it now.
    count = 0;
    if (db_) rc = writeOnce(choices, marks, count);
  }
  if (rc != SQLITE_DONE) {
    if (!failing_) {
      NI_LOG("learned store %s: %zu choices not written yet: %s", path_.c_str(), choices.size(),
             db_ ? sqlite3_errmsg(db_) : "the file is not usable");
    }
    failing_ = true;
    return false;
  }
  failing_ = false;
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
  return sqlite3_changes(db_) > 0;
}

}  // namespace numberinput
