/*
 * Counts choices in a SQLite table and answers from ranked lists in memory. record() changes those
 * lists at once, puts the choice in the journal and queues it; the writer thread commits the queue
 * in one transaction and marks the journal. When another connection changed the file, the same
 * thread reads it into separate lists, which the caller's thread swaps in at its next key.
 * dbMutex_ covers the connection and its statements, queueMutex_ the queue and the lists handed
 * over; where both are held, dbMutex_ is taken first.
 */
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
#include <string_view>

#include "platform/log.h"
#include "platform/text.h"
#include "platform/user_dirs.h"

namespace fs = std::filesystem;

namespace numberinput {
namespace {

// Small pages and no second index: a choice writes one small page to the log.
constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS learned(key TEXT NOT NULL, text TEXT NOT NULL, "
    "count INTEGER NOT NULL, last INTEGER NOT NULL, PRIMARY KEY(key, text)) WITHOUT ROWID;";
// The primary key's order: each key's rows together.
constexpr char kAllSql[] = "SELECT key, text, count, last FROM learned";
// A choice: the entry's count goes up, or, when there is none, it is added. (Half the work of
// an upsert with RETURNING, which would tell the new entries apart too.)
constexpr char kBumpSql[] =
    "UPDATE learned SET count = count + 1, last = ?3 WHERE key = ?1 AND text = ?2";
constexpr char kAddSql[] = "INSERT INTO learned(key, text, count, last) VALUES (?1, ?2, 1, ?3)";
// With 20257 rows and ?1 at 20000 the limit is 257, so the 257 rows with the lowest count go, the
// oldest first among equals. The max matters: SQLite reads a negative LIMIT as no limit, and a
// table below the cap would lose all its rows.
constexpr char kTrimSql[] =
    "DELETE FROM learned WHERE (key, text) IN (SELECT key, text FROM learned "
    "ORDER BY count, last LIMIT max(0, (SELECT count(*) FROM learned) - ?1))";

// The wall clock, not a steady one: these times are stored and compared across restarts and
// between hosts.
int64_t nowMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool isCorruption(int rc) {
  // Extended codes are switched on, and they carry the primary code in the low byte:
  // SQLITE_CORRUPT_VTAB, 267, becomes 11, which is SQLITE_CORRUPT.
  rc &= 0xFF;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

std::unique_ptr<LearnedStore>& sharedInstance() {
  static std::unique_ptr<LearnedStore> instance;
  return instance;
}

}  // namespace

struct LearnedStore::Statements {
  sqlite3_stmt* all = nullptr;
  sqlite3_stmt* bump = nullptr;
  sqlite3_stmt* add = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* trim = nullptr;
  sqlite3_stmt* version = nullptr;
  ~Statements() {
    sqlite3_finalize(all);
    sqlite3_finalize(bump);
    sqlite3_finalize(add);
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
    sqlite3_finalize(trim);
    sqlite3_finalize(version);
  }
};

std::string LearnedStore::defaultPath() {
  return (fs::path(userBaseDir("XDG_DATA_HOME", ".local/share")) / "numberinput" / "learned.db")
      .string();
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
  auto& instance = sharedInstance();
  if (instance && instance->notDurable_ > 0) instance->flush();
}

LearnedStore::LearnedStore(std::string path) : path_(std::move(path)) {}

LearnedStore::~LearnedStore() {
  // The writer ends first and leaves the queue as it is, so flush() below has both queue and
  // connection to itself.
  if (writer_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(queueMutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
  }
  flush();
  std::lock_guard<std::mutex> db(dbMutex_);
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    // A journal with choices the file did not take stays, for the next store to fold in.
    if (queue_.empty()) journal_.remove();
  }
  close();
}

// The caller holds dbMutex_. Statements go before the connection, because sqlite3_close() refuses
// one that still has some. It also serves for a connection that was opened only halfway, or for
// none.
void LearnedStore::close() {
  if (db_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  dataVersion_ = -1;
  statements_.reset();
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  usable_ = false;
}

bool LearnedStore::open() {
  if (!tried_) {
    // Set before the attempt, so that an unusable file is not tried again at every key; later
    // calls just return usable_ as it stands.
    tried_ = true;
    std::lock_guard<std::mutex> lock(dbMutex_);
    if (openFile()) {
      // Choices of hosts that ended before they could write them.
      ChoiceJournal::foldOrphans(
          path_, [this](const std::vector<Choice>& choices) { return write(choices); });
      if (!journal_.create(path_)) {
        NI_LOG("learned store %s: no choice journal; each key writes the last choice first",
               path_.c_str());
      }
      // After the orphans' choices were written, so that their counts are included, and before the
      // writer starts, so that lists_ can be filled in place without the hand-over used later.
      load(lists_);
      reloadWanted_ = false;
      dataVersion_ = dataVersion();
      writer_ = std::thread(&LearnedStore::writeLoop, this);
    }
  }
  return usable_;
}

// chosen() and record() call this before they touch lists_: it may swap in other lists, and an
// iterator found earlier would then point into the old ones.
void LearnedStore::noteKey() {
  // The writer compares the count between its ticks; only this thread writes it.
  keySeen_.store(++keys_, std::memory_order_relaxed);
  if (writerIdle_.load(std::memory_order_relaxed)) wakeWriter(true);
  if (reloadReady_.load(std::memory_order_acquire)) takeReloaded();
}

void LearnedStore::wakeWriter(bool refresh) {
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    // Changed under the mutex the writer waits with, so that the change cannot fall between its
    // test of the condition and its sleep.
    writerIdle_ = false;
    refreshNow_ = refreshNow_ || refresh;
  }
  wake_.notify_one();
}

void LearnedStore::refreshSoon() {
  if (open()) wakeWriter(true);
}

void LearnedStore::takeReloaded() {
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    // The flag was read without the lock, so the pointer decides. After the swap reloaded_ holds
    // the old lists, which is why it is then passed on as garbage_.
    if (!reloaded_) return;
    lists_.swap(*reloaded_);
    // What the file did not hold when it was read: the choices being written and waiting.
    for (const Queued& queued : inFlight_) apply(lists_, queued.choice);
    for (const Queued& queued : queue_) apply(lists_, queued.choice);
    garbage_ = std::move(reloaded_);
    reloadReady_ = false;
  }
  // The old lists are freed by the writer, not on this key.
}

void LearnedStore::flush() {
  if (unwritten_ == 0) return;
  // Waits for a write under way; writes what the writer has not taken yet itself rather than
  // wait for it to be given the processor.
  std::lock_guard<std::mutex> db(dbMutex_);
  writeQueued();
}

// The caller holds dbMutex_. queueMutex_ is let go during the write, so that record() can queue
// more while SQLite works. Choices move from queue_ to inFlight_ under that lock, so a
// takeReloaded() in the meantime finds each waiting choice in one of the two.
void LearnedStore::writeQueued() {
  std::vector<Choice> choices;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    inFlight_.assign(std::make_move_iterator(queue_.begin()),
                     std::make_move_iterator(queue_.end()));
    queue_.clear();
    for (const Queued& queued : inFlight_) choices.push_back(queued.choice);
  }
  if (choices.empty()) return;
  bool written = write(choices);
  std::lock_guard<std::mutex> lock(queueMutex_);
  // They go back ahead of what was queued meanwhile, which keeps the order of choosing.
  if (!written) {
    // Tried again at the next tick; the journal keeps them meanwhile.
    queue_.insert(queue_.begin(), std::make_move_iterator(inFlight_.begin()),
                  std::make_move_iterator(inFlight_.end()));
    inFlight_.clear();
    return;
  }
  size_t journalEnd = 0;
  size_t outsideJournal = 0;
  // For three choices with journal ends 40, 80 and 0, the journal is marked up to 80, notDurable_
  // falls by 1 and unwritten_ by 3. An end of 0 stands for a choice the journal does not hold.
  for (const Queued& queued : inFlight_) {
    if (queued.journalEnd == 0) ++outsideJournal;
    journalEnd = std::max(journalEnd, queued.journalEnd);
    // Lists read before this write and not taken yet lack it.
    if (reloaded_) apply(*reloaded_, queued.choice);
  }
  if (journalEnd != 0) journal_.setFolded(journalEnd);
  unwritten_ -= inFlight_.size();
  notDurable_ -= outsideJournal;
  inFlight_.clear();
}

void LearnedStore::writeLoop() {
  uint64_t keysSeen = keySeen_.load(std::memory_order_relaxed);
  int quiet = 0;
  std::unique_lock<std::mutex> lock(queueMutex_);
  for (;;) {
    if (writerIdle_) {
      wake_.wait(lock, [&] { return stopping_ || !writerIdle_; });
    } else {
      // A new choice does not cut this wait short, so choices made within one interval share a
      // transaction. Stopping or a wanted refresh does.
      wake_.wait_for(lock, kRefreshInterval, [&] { return stopping_ || refreshNow_; });
    }
    if (stopping_) return;  // the store's end writes what waits
    refreshNow_ = false;
    std::unique_ptr<Lists> garbage = std::move(garbage_);
    // dbMutex_ has to be taken before queueMutex_, so this one is released first. Freeing large
    // lists then holds up no key either.
    lock.unlock();
    garbage.reset();
    {
      std::lock_guard<std::mutex> db(dbMutex_);
      writeQueued();
      refreshIfChanged();
    }
    lock.lock();
    uint64_t keys = keySeen_.load(std::memory_order_relaxed);
    // A queue left over from a failed write counts as activity, so it is tried again at the next
    // tick. Otherwise eight ticks of 250 ms without a key, about two seconds, put the thread to
    // sleep.
    if (keys != keysSeen || !queue_.empty()) {
      keysSeen = keys;
      quiet = 0;
    } else if (++quiet >= kQuietTicks) {
      writerIdle_ = true;
      quiet = 0;
    }
  }
}

// Writes all the choices or none and tells whether they were committed; the caller holds dbMutex_.
// afresh marks the second attempt, made after recover() opened the file again, and keeps the call
// from repeating itself further.
bool LearnedStore::write(const std::vector<Choice>& choices, bool afresh) {
  if (!db_) {
    if (!failing_) {
      NI_LOG("learned store %s: %zu choices not written: the file is not usable", path_.c_str(),
             choices.size());
    }
    failing_ = true;
    return false;
  }
  // One transaction: one write of the log.
  auto run = [](sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc;
  };
  int rc = run(statements_->begin);
  bool begun = rc == SQLITE_DONE;
  size_t added = 0;
  auto bind = [](sqlite3_stmt* statement, const Choice& choice) {
    // SQLITE_STATIC makes SQLite keep the pointer instead of a copy, so the choice has to outlive
    // the step. The bindings are cleared right after it.
    sqlite3_bind_text(statement, 1, choice.key.data(), static_cast<int>(choice.key.size()),
                      SQLITE_STATIC);
    sqlite3_bind_text(statement, 2, choice.text.data(), static_cast<int>(choice.text.size()),
                      SQLITE_STATIC);
    sqlite3_bind_int64(statement, 3, choice.last);
  };
  for (size_t i = 0; rc == SQLITE_DONE && i < choices.size(); ++i) {
    bind(statements_->bump, choices[i]);
    rc = run(statements_->bump);
    sqlite3_clear_bindings(statements_->bump);
    // An update that matches no row also ends with SQLITE_DONE, but with zero changes: the pair is
    // new and goes in with a count of 1. The same new pair twice in one batch is inserted once and
    // then raised, giving 2.
    if (rc == SQLITE_DONE && sqlite3_changes(db_) == 0) {
      bind(statements_->add, choices[i]);
      rc = run(statements_->add);
      sqlite3_clear_bindings(statements_->add);
      if (rc == SQLITE_DONE) ++added;
    }
  }
  if (begun && rc == SQLITE_DONE) rc = run(statements_->commit);
  if (rc != SQLITE_DONE) {
    // After some errors SQLite has already rolled back by itself; autocommit tells whether the
    // transaction is still open. Left open, it would make the next BEGIN fail.
    if (begun && !sqlite3_get_autocommit(db_)) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (isCorruption(rc)) {
      recover("recording");
      // Into the new file, once.
      return !afresh && db_ && write(choices, true);
    }
    if (!failing_) {
      NI_LOG("learned store %s: %zu choices not written yet: %s", path_.c_str(), choices.size(),
             sqlite3_errmsg(db_));
    }
    failing_ = true;
    return false;
  }
  failing_ = false;
  entries_ += added;
  // At 20256 entries nothing happens yet; the next one starts a trim back to 20000. The slack
  // spares most writes the sorting that a trim needs.
  if (entries_ > kMaxEntries + kTrimSlack) trim();
  return true;
}

// Leaves either a connection with its statements ready or db_ null; the caller holds dbMutex_. The
// first round may find a corrupt file and move it aside, the second then works on a new one, and
// corruption there ends the attempt.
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
    // A link as the last part of the path already fails the open, through O_NOFOLLOW; a pipe or a
    // device opens but fails the test for a regular file.
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      NI_WARN("learned store %s cannot be written (%s); learning stays off, tables' order used",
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
        // An answer other than ok is turned into the corruption code, so that the file takes the
        // same way below as one SQLite refused to read.
        if (rc == SQLITE_OK && !sound) rc = SQLITE_CORRUPT;
        sqlite3_finalize(check);
      }
      // SQLite may fall back to a read-only connection and still report success, which is no use
      // for a store that writes.
      if (rc == SQLITE_OK && sqlite3_db_readonly(db_, "main") == 1) rc = SQLITE_READONLY;
    }
    if (rc == SQLITE_OK) {
      statements_ = std::make_unique<Statements>();
      auto prepare = [&](const char* sql, sqlite3_stmt** into) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, into, nullptr);
      };
      rc = prepare(kAllSql, &statements_->all);
      if (rc == SQLITE_OK) rc = prepare(kBumpSql, &statements_->bump);
      if (rc == SQLITE_OK) rc = prepare(kAddSql, &statements_->add);
      if (rc == SQLITE_OK) rc = prepare("BEGIN IMMEDIATE", &statements_->begin);
      if (rc == SQLITE_OK) rc = prepare("COMMIT", &statements_->commit);
      if (rc == SQLITE_OK) rc = prepare(kTrimSql, &statements_->trim);
      if (rc == SQLITE_OK) rc = prepare("PRAGMA data_version", &statements_->version);
    }
    if (rc == SQLITE_OK) {
      entries_ = countRows();
      trim();
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      dataVersion_ = dataVersion();
      // What is in memory came from another file, or from none.
      reloadWanted_ = true;
      usable_ = true;
      return true;
    }
    // Fetched before close(), since the text belongs to the connection.
    std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    close();
    if (!isCorruption(rc) || attempt == 1) {
      NI_WARN("learned store %s cannot be used (%s); learning stays off, tables' order used",
              path_.c_str(), message.c_str());
      return false;
    }
    // Keep the bad file for the user to look at; start a new one.
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    std::string aside = path_ + ".corrupt-" + std::to_string(stamp);
    fs::rename(path_, aside, error);
    // A log left under the old name would be taken for the new file's own.
    for (const char* suffix : {"-wal", "-shm"}) fs::remove(path_ + suffix, error);
    NI_WARN("learned store %s is corrupt (%s); moved to %s, starting a new one", path_.c_str(),
            message.c_str(), aside.c_str());
  }
  return false;
}

// The caller holds dbMutex_. Statement pointers fetched earlier are gone afterwards, and db_ is
// null when the file could not be opened again.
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

// Fills lists, which should come in empty, and ranks them, as apply() depends on that order. A
// read that fails partway clears them, so that no caller gets half a file.
bool LearnedStore::load(Lists& lists) {
  if (!db_) return false;
  sqlite3_stmt* statement = statements_->all;
  int rc;
  // The rows of a key come together (the primary key's order), so a key is looked up once.
  std::vector<Entry>* entries = nullptr;
  std::string keyHeld;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    auto column = [&](int i) {
      const unsigned char* value = sqlite3_column_text(statement, i);
      // The length is asked for after the text, because fetching the text may convert the value
      // and change its length. The view holds only until the next step, which is why keyHeld is a
      // copy.
      return std::string_view(value ? reinterpret_cast<const char*>(value) : "",
                              static_cast<size_t>(sqlite3_column_bytes(statement, i)));
    };
    std::string_view key = column(0);
    std::string_view textValue = column(1);
    if (key.empty() || textValue.empty() || !text::isValidUtf8(key) ||
        !text::isValidUtf8(textValue)) {
      continue;
    }
    if (!entries || key != keyHeld) {
      keyHeld.assign(key);
      entries = &lists[keyHeld];
    }
    entries->push_back({std::string(textValue), sqlite3_column_int64(statement, 2),
                        sqlite3_column_int64(statement, 3)});
  }
  sqlite3_reset(statement);
  for (auto& [key, list] : lists) {
    // Entries with count and time 5/100, 3/900 and 5/200 come out as 5/200, 5/100, 3/900.
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
      return a.count != b.count ? a.count > b.count : a.last > b.last;
    });
  }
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

void LearnedStore::refreshIfChanged() {
  if (!db_) return;
  // Moves only when another connection (another host) committed since.
  int64_t version = dataVersion();
  if (version == dataVersion_ && !reloadWanted_) return;
  // Noted before the read: a commit by another host that lands after this moves the version again
  // and is picked up at the next tick.
  dataVersion_ = version;
  reloadWanted_ = false;
  auto lists = std::make_unique<Lists>();
  if (!load(*lists)) return;
  std::lock_guard<std::mutex> lock(queueMutex_);
  reloaded_ = std::move(lists);
  reloadReady_ = true;
}

void LearnedStore::apply(Lists& lists, const Choice& choice) {
  std::vector<Entry>& entries = lists[choice.key];
  auto found = std::find_if(entries.begin(), entries.end(),
                            [&](const Entry& e) { return e.text == choice.text; });
  if (found == entries.end()) {
    entries.push_back({choice.text, 0, 0});
    found = entries.end() - 1;
  }
  ++found->count;
  found->last = choice.last;
  // Forward past those it now ranks before; the list was in order, so the rest stays so.
  for (auto at = found; at != entries.begin(); --at) {
    auto before = at - 1;
    // An entry raised from 3 to 4 also passes older entries at 4, because its time is newer; it
    // stops at a 5.
    bool ahead = at->count != before->count ? at->count > before->count : at->last > before->last;
    if (!ahead) break;
    std::swap(*at, *before);
  }
}

std::vector<std::string> LearnedStore::chosen(const std::string& key, size_t limit) {
  std::vector<std::string> texts;
  if (!open()) return texts;
  noteKey();
  auto found = lists_.find(key);
  if (found == lists_.end()) return texts;
  texts.reserve(std::min(limit, found->second.size()));
  for (const Entry& entry : found->second) {
    if (texts.size() >= limit) break;
    texts.push_back(entry.text);
  }
  return texts;
}

bool LearnedStore::record(const std::string& key, const std::string& textValue) {
  // open() is tested last, so that a refused text does not open the file. Sizes are in bytes, not
  // characters: 256 still pass, 257 do not.
  if (key.empty() || textValue.empty() || key.size() > kMaxTextBytes ||
      textValue.size() > kMaxTextBytes || !open()) {
    return false;
  }
  // Has to come before apply(): lists swapped in after it would lack this choice, which is not
  // queued yet.
  noteKey();
  Choice choice{key, textValue, nowMicroseconds()};
  apply(lists_, choice);
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    size_t journalEnd = 0;
    if (journal_.isOpen()) {
      if (journal_.append(choice.key, choice.text, choice.last)) {
        journalEnd = journal_.end();
      } else if (!journalFullLogged_) {
        journalFullLogged_ = true;
        NI_LOG("learned store %s: the choice journal is full; choices wait in memory",
               path_.c_str());
      }
    }
    if (journalEnd == 0) ++notDurable_;
    queue_.push_back({std::move(choice), journalEnd});
    ++unwritten_;
    // A sleeping writer is woken; one awake writes it at its next tick.
    wake = writerIdle_;
    writerIdle_ = false;
  }
  if (wake) wake_.notify_one();
  return true;
}

void LearnedStore::trim() {
  if (!db_) return;
  // What is dropped is in the lists in memory.
  reloadWanted_ = true;
  sqlite3_stmt* statement = statements_->trim;
  sqlite3_bind_int64(statement, 1, static_cast<int64_t>(kMaxEntries));
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  if (rc != SQLITE_DONE) {
    NI_LOG("learned store %s: trim failed: %s", path_.c_str(), sqlite3_errmsg(db_));
  } else {
    // Rows added by other hosts can be among those deleted, so their number may exceed entries_;
    // the min keeps the unsigned count from wrapping.
    entries_ -= std::min(entries_, static_cast<size_t>(sqlite3_changes(db_)));
  }
}

bool LearnedStore::clear() {
  if (!open()) return false;
  // Waiting choices go into the file first, so that the delete takes them along; left in the
  // queue, they would be written after it.
  flush();
  std::lock_guard<std::mutex> db(dbMutex_);
  if (!db_) return false;
  int rc = sqlite3_exec(db_, "DELETE FROM learned; PRAGMA wal_checkpoint(TRUNCATE);", nullptr,
                        nullptr, nullptr);
  if (rc != SQLITE_OK) {
    NI_LOG("learned store %s could not be emptied: %s", path_.c_str(), sqlite3_errmsg(db_));
    return false;
  }
  // Choices that hosts which ended left in their journals go as well.
  ChoiceJournal::foldOrphans(path_, [](const std::vector<Choice>&) { return true; });
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    // Lists read before the delete would bring the entries back at the next key.
    reloaded_.reset();
    reloadReady_ = false;
  }
  // A connection's own commits do not move its data version, so no reread would empty these lists.
  lists_.clear();
  entries_ = 0;
  NI_LOG("learned store %s emptied", path_.c_str());
  return true;
}

size_t LearnedStore::size() {
  if (!open()) return 0;
  // The count comes from the file, so what waits is written first. Entries from other hosts are
  // included.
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
