// Opening the learned file: checking it, reading one that cannot be written, and starting a
// corrupt one afresh without ever renaming it (another host may have it open).
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "platform/guarded_file.h"
#include "platform/log.h"
#include "store/learning/learned_file.h"

namespace fs = std::filesystem;

namespace numberinput {
namespace {

// Small pages and no second index: a choice writes one small page to the log.
constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS learned(key TEXT NOT NULL, text TEXT NOT NULL, "
    "count INTEGER NOT NULL, last INTEGER NOT NULL, PRIMARY KEY(key, text)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS folded(journal TEXT PRIMARY KEY, generation INTEGER NOT NULL, "
    "offset INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS cleared(id INTEGER PRIMARY KEY CHECK (id = 0), at INTEGER);"
    "CREATE TABLE IF NOT EXISTS forgotten(key TEXT NOT NULL, text TEXT NOT NULL, "
    "at INTEGER NOT NULL, PRIMARY KEY(key, text)) WITHOUT ROWID;";

std::string folderOf(const std::string& path) {
  fs::path file(path);
  return file.has_parent_path() ? file.parent_path().string() : std::string(".");
}

// The path as a URI for SQLite, what a URI gives a meaning to escaped.
std::string uriOf(const std::string& path, const char* query) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri + "?" + query;
}

// Another connection in the way, for a moment (SQLITE_PROTOCOL: a race for the log's locks).
bool isBusy(int rc) {
  rc &= 0xFF;
  return rc == SQLITE_BUSY || rc == SQLITE_LOCKED || rc == SQLITE_PROTOCOL;
}

}  // namespace

std::string LearnedFile::makeFile(const std::string& path) {
  std::error_code error;
  fs::path folder(folderOf(path));
  if (!fs::exists(folder, error)) {
    fs::create_directories(folder, error);
    if (!error) fs::permissions(folder, fs::perms::owner_all, error);
  }
  // Created here, not by SQLite, so that it is the user's alone from the start; SQLite gives
  // the log and index files it makes beside it the same mode.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return std::strerror(errno);
  struct stat info {};
  std::string why;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    why = "not a regular file";
  } else if ((info.st_mode & 0777) != 0600) {
    fchmod(fd, 0600);
  }
  ::close(fd);
  return why;
}

bool LearnedFile::open() {
  if (db_) return true;
  busy_ = false;
  readOnly_ = false;
  const std::string folder = folderOf(path_);
  using Mode = guarded_file::FolderLock::Mode;
  std::string message;
  int rc = SQLITE_OK;
  bool opened = false;
  std::string made = makeFile(path_);
  struct stat info {};
  if (!made.empty() && ::stat(path_.c_str(), &info) != 0) {
    return failed("cannot be written: " + made, SQLITE_CANTOPEN);
  }
  {
    // Shared: no copy of a corrupt file is taken while this opening may change it.
    guarded_file::FolderLock lock(folder, Mode::kShared, kLockWait);
    if (!lock.held()) return failed("its folder " + lock.why(), SQLITE_CANTOPEN);
    opened = openChecked(message, rc, Access::kWrite) ||
             (!isCorruption(rc) && !isBusy(rc) && openReadOnly(message, rc));
  }
  if (!opened && isCorruption(rc)) {
    guarded_file::FolderLock lock(folder, Mode::kExclusive, kLockWait);
    if (!lock.held()) return failed("corrupt, and its folder " + lock.why(), SQLITE_CANTOPEN);
    // Checked again: another host may have started it afresh meanwhile, and that one must not
    // be started afresh in turn.
    opened = openChecked(message, rc, Access::kWrite);
    if (!opened && isCorruption(rc)) {
      if (!keepAndReset(message)) return failed("corrupt, left as it is", SQLITE_CANTOPEN);
      opened = openChecked(message, rc, Access::kWrite);
      replaced_ = replaced_ || opened;
    }
  }
  if (!opened) return failed(message, rc);
  if (warnedOpen_) NI_LOG("learned store %s is open again", path_.c_str());
  warnedOpen_ = failing_ = false;
  return true;
}

bool LearnedFile::failed(const std::string& message, int rc) {
  if (isBusy(rc)) {
    if (!failing_) NI_LOG("learned store %s: held by another process; tried again", path_.c_str());
    failing_ = busy_ = true;
    return false;
  }
  if (!warnedOpen_) {
    NI_WARN("learned store %s cannot be used now (%s); choices are kept and written once it can",
            path_.c_str(), message.c_str());
  } else {
    NI_LOG("learned store %s still cannot be used (%s)", path_.c_str(), message.c_str());
  }
  warnedOpen_ = true;
  return false;
}

bool LearnedFile::openReadOnly(std::string& message, int& rc) {
  struct stat info {};
  if (::stat(path_.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  std::string readMessage;
  int readRc = SQLITE_OK;
  // Without write access to its folder the log's index cannot be made: then nobody writes it,
  // and it can be read as it stands.
  bool opened = openChecked(readMessage, readRc, Access::kRead);
  if (!opened && !isCorruption(readRc) && !isBusy(readRc)) {
    opened = openChecked(readMessage, readRc, Access::kImmutable);
  }
  if (!opened) {
    if (isCorruption(readRc)) {
      message = readMessage;
      rc = readRc;
    }
    return false;
  }
  readOnly_ = true;
  if (!warnedReadOnly_) {
    NI_WARN(
        "learned store %s can only be read (%s): what was learned is used, new choices wait "
        "in memory",
        path_.c_str(), message.c_str());
  }
  warnedReadOnly_ = true;
  return true;
}

bool LearnedFile::reopenWritable() {
  if (!readOnly() || !makeFile(path_).empty()) return false;
  close();
  return open() && !readOnly_;
}

bool LearnedFile::openChecked(std::string& message, int& rc, Access access) {
  if (access == Access::kWrite) {
    std::string why = makeFile(path_);
    if (!why.empty()) {
      message = "cannot be written: " + why;
      rc = SQLITE_CANTOPEN;
      return false;
    }
  }
  const bool write = access == Access::kWrite;
  const std::string name =
      write ? path_ : uriOf(path_, access == Access::kRead ? "mode=ro" : "immutable=1");
  rc = sqlite3_open_v2(name.c_str(), &db_,
                       (write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI) |
                           SQLITE_OPEN_NOMUTEX,
                       nullptr);
  // Until the file proves sound, closing it keeps its log: a corrupt file's log is copied aside
  // with it.
  int keepLog = 1;
  if (rc == SQLITE_OK && write)
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keepLog);
  if (rc == SQLITE_OK) {
    // Another host may be writing: wait a little rather than fail the write.
    sqlite3_busy_timeout(db_, kBusyMilliseconds);
    sqlite3_extended_result_codes(db_, 1);
    if (write) {
      // The page size holds for a new file only; a file made with another keeps its own.
      rc = sqlite3_exec(db_,
                        ("PRAGMA page_size=1024; PRAGMA journal_mode=WAL; "
                         "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=" +
                         std::to_string(kCheckpointPages) + ";")
                            .c_str(),
                        nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    }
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
    if (rc == SQLITE_OK && write && sqlite3_db_readonly(db_, "main") == 1) rc = SQLITE_READONLY;
  }
  if (rc == SQLITE_OK) {
    keepLog = 0;
    if (write) sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keepLog);
    rc = prepareStatements();
  }
  if (rc == SQLITE_OK) return true;
  // A check that failed leaves no error on the connection.
  message = db_ && sqlite3_errcode(db_) != SQLITE_OK ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  // "disk I/O error" alone does not tell a full disk from a failing one.
  if (int error = db_ ? sqlite3_system_errno(db_) : 0; error != 0 && (rc & 0xFF) != SQLITE_BUSY) {
    message += std::string(" (") + std::strerror(error) + ")";
  }
  close();
  return false;
}

bool LearnedFile::keepAndReset(const std::string& why) {
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
  std::string aside;
  std::string walAside;
  int savedErrno = 0;
  bool kept = guarded_file::copyAside(path_, path_ + ".corrupt-" + std::to_string(stamp), &aside,
                                      &savedErrno);
  // Its log goes with it: it may hold what the user wants back.
  std::error_code error;
  if (kept && fs::file_size(path_ + "-wal", error) > 0 && !error) {
    kept = guarded_file::copyAside(path_ + "-wal", aside + "-wal", &walAside, &savedErrno);
    if (!kept) ::unlink(aside.c_str());
  }
  if (!kept) {
    NI_WARN("learned store %s is corrupt (%s) and no copy of it could be kept (%s)", path_.c_str(),
            why.c_str(), std::strerror(savedErrno));
    return false;
  }
  // Emptied through SQLite, which tells every other connection to it. Its tables are dropped
  // from the schema and the rest rebuilt without them, which works while other hosts have the
  // file open; a file whose schema cannot even be read is reset whole, which needs it alone.
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, kBusyMilliseconds);
    rc = sqlite3_exec(db,
                      "PRAGMA writable_schema=ON; BEGIN IMMEDIATE; DELETE FROM sqlite_schema; "
                      "COMMIT; PRAGMA writable_schema=OFF; VACUUM;",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      int done = 0;
      sqlite3_db_config(db, SQLITE_DBCONFIG_RESET_DATABASE, 1, &done);
      rc = sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr);
      sqlite3_db_config(db, SQLITE_DBCONFIG_RESET_DATABASE, 0, &done);
    }
  }
  std::string resetError = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  sqlite3_close(db);
  if (rc != SQLITE_OK) {
    // Left as it was: the copies would only be kept again at the next try.
    ::unlink(aside.c_str());
    if (!walAside.empty()) ::unlink(walAside.c_str());
    NI_WARN("learned store %s is corrupt (%s) and could not be started afresh (%s)", path_.c_str(),
            why.c_str(), resetError.c_str());
    return false;
  }
  NI_WARN("learned store %s is corrupt (%s); a copy is kept as %s, starting afresh", path_.c_str(),
          why.c_str(), aside.c_str());
  return true;
}

}  // namespace numberinput
