#include "store/learned_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/platform/log.h"
#include "app/platform/text.h"

namespace fs = std::filesystem;

namespace numberinput {
namespace {

// Small pages and no second index: a choice writes one small page to the log.
constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS learned(key TEXT NOT NULL, text TEXT NOT NULL, "
    "count INTEGER NOT NULL, last INTEGER NOT NULL, PRIMARY KEY(key, text)) WITHOUT ROWID;";
constexpr char kChosenSql[] =
    "SELECT text, count, last FROM learned WHERE key = ?1 ORDER BY count DESC, last DESC";
constexpr char kRecordSql[] =
    "INSERT INTO learned(key, text, count, last) VALUES (?1, ?2, 1, ?3) "
    "ON CONFLICT(key, text) DO UPDATE SET count = count + 1, last = excluded.last "
    "RETURNING count";
constexpr char kTrimSql[] =
    "DELETE FROM learned WHERE (key, text) IN (SELECT key, text FROM learned "
    "ORDER BY count, last LIMIT max(0, (SELECT count(*) FROM learned) - ?1))";

int64_t nowMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool isCorruption(int rc) {
  rc &= 0xFF;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

std::unique_ptr<LearnedStore>& sharedInstance() {
  static std::unique_ptr<LearnedStore> instance;
  return instance;
}

}  // namespace

struct LearnedStore::Statements {
  sqlite3_stmt* chosen = nullptr;
  sqlite3_stmt* record = nullptr;
  sqlite3_stmt* trim = nullptr;
  sqlite3_stmt* version = nullptr;
  ~Statements() {
    sqlite3_finalize(chosen);
    sqlite3_finalize(record);
    sqlite3_finalize(trim);
    sqlite3_finalize(version);
  }
};

std::string LearnedStore::defaultPath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  fs::path base;
  if (data && *data == '/') {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    base = fs::path(home && *home ? home : ".") / ".local" / "share";
  }
  return (base / "numberinput" / "learned.db").string();
}

LearnedStore& LearnedStore::shared() {
  auto& instance = sharedInstance();
  if (!instance) instance = std::make_unique<LearnedStore>(defaultPath());
  return *instance;
}

void LearnedStore::resetShared() {
  sharedInstance().reset();
}

void LearnedStore::flushShared() {
  if (auto& instance = sharedInstance()) instance->flush();
}

LearnedStore::LearnedStore(std::string path) : path_(std::move(path)) {}

LearnedStore::~LearnedStore() {
  if (writer_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(queueMutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();  // it writes what is queued first
  }
  std::lock_guard<std::mutex> lock(dbMutex_);
  close();
}

void LearnedStore::close() {
  if (db_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  dataVersion_ = -1;
  statements_.reset();
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  usable_ = false;
  // Lists in memory may hold what the next file does not.
  cacheStale_ = true;
}

bool LearnedStore::open() {
  if (!tried_) {
    tried_ = true;
    std::lock_guard<std::mutex> lock(dbMutex_);
    if (openFile()) writer_ = std::thread(&LearnedStore::writeLoop, this);
    lastCheck_ = std::chrono::steady_clock::now();
  }
  return usable_;
}

void LearnedStore::flush() {
  if (unwritten_ == 0) return;
  // Waits for a write under way; writes what the writer has not taken yet itself rather than
  // wait for it to be given the processor.
  std::lock_guard<std::mutex> db(dbMutex_);
  std::vector<Choice> choices;
  writeQueued(choices);
}

void LearnedStore::writeQueued(std::vector<Choice>& choices) {
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    choices.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
    queue_.clear();
  }
  if (choices.empty()) return;
  write(choices);
  unwritten_ -= choices.size();
}

void LearnedStore::writeLoop() {
  std::vector<Choice> choices;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(queueMutex_);
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
    }
    std::lock_guard<std::mutex> db(dbMutex_);
    writeQueued(choices);
  }
}

void LearnedStore::write(const std::vector<Choice>& choices) {
  if (!db_) {
    NI_LOG("learned store %s: %zu choices not recorded: the file is not usable", path_.c_str(),
           choices.size());
    return;
  }
  // Those that waited together share a transaction: one write of the log.
  bool together = choices.size() > 1 &&
                  sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  size_t added = 0;
  int rc = SQLITE_DONE;
  for (const Choice& choice : choices) {
    sqlite3_stmt* statement = statements_->record;
    sqlite3_bind_text(statement, 1, choice.key.data(), static_cast<int>(choice.key.size()),
                      SQLITE_STATIC);
    sqlite3_bind_text(statement, 2, choice.text.data(), static_cast<int>(choice.text.size()),
                      SQLITE_STATIC);
    sqlite3_bind_int64(statement, 3, choice.last);
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW && sqlite3_column_int64(statement, 0) == 1) ++added;
    if (rc == SQLITE_ROW) rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_DONE) break;
  }
  if (together && rc == SQLITE_DONE) {
    rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ? SQLITE_DONE
                                                                             : sqlite3_errcode(db_);
  }
  if (rc != SQLITE_DONE) {
    if (together) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (isCorruption(rc)) {
      recover("recording");
    } else {
      NI_LOG("learned store %s: choice not recorded: %s", path_.c_str(), sqlite3_errmsg(db_));
    }
    return;
  }
  entries_ += added;
  if (entries_ > kMaxEntries + kTrimSlack) trim();
}

bool LearnedStore::openFile() {
  std::error_code error;
  fs::path file(path_);
  if (file.has_parent_path() && !fs::exists(file.parent_path(), error)) {
    fs::create_directories(file.parent_path(), error);
    if (!error) fs::permissions(file.parent_path(), fs::perms::owner_all, error);
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Created here, not by SQLite, so that it is the user's alone from the start; SQLite gives
    // the log and index files it makes beside it the same mode.
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      NI_LOG("learned store %s cannot be written (%s); learning stays off, tables' order used",
             path_.c_str(), fd < 0 ? std::strerror(errno) : "not a regular file");
      if (fd >= 0) ::close(fd);
      return false;
    }
    if ((info.st_mode & 0777) != 0600) fchmod(fd, 0600);
    ::close(fd);

    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    bool sound = false;
    if (rc == SQLITE_OK) {
      // Another host may be writing: wait a little rather than lose the choice.
      sqlite3_busy_timeout(db_, 200);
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
        if (rc == SQLITE_OK && sqlite3_step(check) == SQLITE_ROW) {
          const unsigned char* result = sqlite3_column_text(check, 0);
          sound = result && std::strcmp(reinterpret_cast<const char*>(result), "ok") == 0;
        }
        if (rc == SQLITE_OK && !sound) rc = SQLITE_CORRUPT;
        sqlite3_finalize(check);
      }
      if (rc == SQLITE_OK && sqlite3_db_readonly(db_, "main") == 1) rc = SQLITE_READONLY;
    }
    if (rc == SQLITE_OK) {
      statements_ = std::make_unique<Statements>();
      auto prepare = [&](const char* sql, sqlite3_stmt** into) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, into, nullptr);
      };
      rc = prepare(kChosenSql, &statements_->chosen);
      if (rc == SQLITE_OK) rc = prepare(kRecordSql, &statements_->record);
      if (rc == SQLITE_OK) rc = prepare(kTrimSql, &statements_->trim);
      if (rc == SQLITE_OK) rc = prepare("PRAGMA data_version", &statements_->version);
    }
    if (rc == SQLITE_OK) {
      entries_ = countRows();
      trim();
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      dataVersion_ = dataVersion();
      usable_ = true;
      return true;
    }
    std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    close();
    if (!isCorruption(rc) || attempt == 1) {
      NI_LOG("learned store %s cannot be used (%s); learning stays off, tables' order used",
             path_.c_str(), message.c_str());
      return false;
    }
    // Keep the bad file for the user to look at; start a new one.
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    std::string aside = path_ + ".corrupt-" + std::to_string(stamp);
    fs::rename(path_, aside, error);
    for (const char* suffix : {"-wal", "-shm"}) fs::remove(path_ + suffix, error);
    NI_LOG("learned store %s is corrupt (%s); moved to %s, starting a new one", path_.c_str(),
           message.c_str(), aside.c_str());
  }
  return false;
}

void LearnedStore::recover(const char* what) {
  NI_LOG("learned store %s failed while %s: %s", path_.c_str(), what,
         db_ ? sqlite3_errmsg(db_) : "not open");
  close();
  // Opening checks the file and moves a corrupt one aside.
  openFile();
}

int64_t LearnedStore::dataVersion() {
  sqlite3_stmt* statement = statements_->version;
  int64_t version = -1;
  if (sqlite3_step(statement) == SQLITE_ROW) version = sqlite3_column_int64(statement, 0);
  sqlite3_reset(statement);
  return version;
}

void LearnedStore::refreshIfChanged() {
  if (cacheStale_.exchange(false)) cache_.clear();
  auto now = std::chrono::steady_clock::now();
  if (now - lastCheck_ < kRefreshInterval) return;
  // Not while the writer writes: the next key looks again.
  std::unique_lock<std::mutex> lock(dbMutex_, std::try_to_lock);
  if (!lock.owns_lock()) return;
  lastCheck_ = now;
  if (!db_) return;
  // Moves only when another connection (another host) committed since.
  int64_t version = dataVersion();
  if (version != dataVersion_) cache_.clear();
  dataVersion_ = version;
}

void LearnedStore::apply(std::vector<Entry>& entries, const std::string& text, int64_t last) {
  auto found =
      std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.text == text; });
  if (found == entries.end()) {
    entries.push_back({text, 0, 0});
    found = entries.end() - 1;
  }
  ++found->count;
  found->last = last;
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.count != b.count ? a.count > b.count : a.last > b.last;
  });
}

std::vector<std::string> LearnedStore::chosen(const std::string& key, size_t limit) {
  std::vector<std::string> texts;
  if (!open() || key.size() > kMaxTextBytes) return texts;
  refreshIfChanged();
  auto cached = cache_.find(key);
  if (cached == cache_.end()) {
    std::vector<Entry> entries;
    std::lock_guard<std::mutex> db(dbMutex_);
    if (!db_) return texts;
    sqlite3_stmt* statement = statements_->chosen;
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      const unsigned char* value = sqlite3_column_text(statement, 0);
      if (!value) continue;
      std::string_view textValue(reinterpret_cast<const char*>(value),
                                 static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
      if (!text::isValidUtf8(textValue)) continue;
      entries.push_back({std::string(textValue), sqlite3_column_int64(statement, 1),
                         sqlite3_column_int64(statement, 2)});
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_DONE) {
      if (isCorruption(rc)) recover("reading");
      return texts;
    }
    {
      // Choices of this list the writer has not taken yet (what it took is in the file).
      std::lock_guard<std::mutex> lock(queueMutex_);
      for (const Choice& choice : queue_) {
        if (choice.key == key) apply(entries, choice.text, choice.last);
      }
    }
    if (cache_.size() >= kMaxCachedLists) cache_.clear();
    cached = cache_.emplace(key, std::move(entries)).first;
  }
  for (const Entry& entry : cached->second) {
    if (texts.size() >= limit) break;
    texts.push_back(entry.text);
  }
  return texts;
}

bool LearnedStore::record(const std::string& key, const std::string& textValue) {
  if (key.empty() || textValue.empty() || key.size() > kMaxTextBytes ||
      textValue.size() > kMaxTextBytes || !open()) {
    return false;
  }
  int64_t now = nowMicroseconds();
  // The same change as the writer's, in the list kept in memory.
  auto cached = cache_.find(key);
  if (cached != cache_.end()) apply(cached->second, textValue, now);
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back({key, textValue, now});
    ++unwritten_;
  }
  wake_.notify_one();
  return true;
}

void LearnedStore::trim() {
  if (!db_) return;
  // What is dropped may be in lists kept in memory.
  cacheStale_ = true;
  sqlite3_stmt* statement = statements_->trim;
  sqlite3_bind_int64(statement, 1, static_cast<int64_t>(kMaxEntries));
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  if (rc != SQLITE_DONE) {
    NI_LOG("learned store %s: trim failed: %s", path_.c_str(), sqlite3_errmsg(db_));
  } else {
    entries_ -= std::min(entries_, static_cast<size_t>(sqlite3_changes(db_)));
  }
}

bool LearnedStore::clear() {
  if (!open()) return false;
  flush();
  std::lock_guard<std::mutex> db(dbMutex_);
  if (!db_) return false;
  int rc = sqlite3_exec(db_, "DELETE FROM learned; PRAGMA wal_checkpoint(TRUNCATE);", nullptr,
                        nullptr, nullptr);
  if (rc != SQLITE_OK) {
    NI_LOG("learned store %s could not be emptied: %s", path_.c_str(), sqlite3_errmsg(db_));
    return false;
  }
  cache_.clear();
  entries_ = 0;
  NI_LOG("learned store %s emptied", path_.c_str());
  return true;
}

size_t LearnedStore::size() {
  if (!open()) return 0;
  flush();
  std::lock_guard<std::mutex> db(dbMutex_);
  return countRows();
}

size_t LearnedStore::countRows() {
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

}  // namespace numberinput
