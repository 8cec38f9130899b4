/*
 * Brings other installations' learned counts into the SQLite file the hosts use, and works out
 * which counts are this installation's own. open() must succeed first; it adds the table
 * sync_merged beside the existing `learned`. merge() asks growth() what is new since the counts
 * noted in sync_merged, then writes the sum and the new note in one transaction. own() reads both
 * tables and takes the noted counts off again, so that what came from others is not passed on as
 * this installation's. The connection is opened without SQLite's mutex, so two threads must not
 * use one object at once.
 */
#include "store/sync/sync_learned_file.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <memory>

#include "store/sync/sync_merge.h"

namespace numberinput::sync {
namespace {

// The primary key begins with the installation, so the rows of one installation, which merge()
// reads together, lie side by side.
constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS sync_merged(installation TEXT NOT NULL, key TEXT NOT NULL, "
    "text TEXT NOT NULL, count INTEGER NOT NULL, PRIMARY KEY(installation, key, text)) "
    "WITHOUT ROWID";
// The entry grows by what the other installation's count grew (never past the largest
// integer), or is made with it.
constexpr char kGrowSql[] =
    "INSERT INTO learned(key, text, count, last) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT(key, text) DO UPDATE SET "
    "count = CASE WHEN count > 9223372036854775807 - ?3 THEN 9223372036854775807 "
    "ELSE count + ?3 END, last = max(last, ?4)";
// Stores the other installation's full count, not its growth. If it reports 5 and later 8, the
// first merge adds 5 and notes 5, the second adds 3 and notes 8, and a third with 8 adds nothing.
constexpr char kMergedSql[] =
    "INSERT OR REPLACE INTO sync_merged(installation, key, text, count) VALUES (?1, ?2, ?3, ?4)";
constexpr char kMergedOfSql[] = "SELECT key, text, count FROM sync_merged WHERE installation = ?1";
constexpr char kAllSql[] = "SELECT key, text, count, last FROM learned";
// Summed over the installations, as `learned` holds one count for an entry whoever brought it.
constexpr char kAllMergedSql[] = "SELECT key, text, sum(count) FROM sync_merged GROUP BY key, text";

struct Finalize {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

// Gives an empty pointer when SQLite refuses the statement, for instance because a table is
// missing; callers test for that before they step.
Statement prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  return Statement(statement);
}

// SQLITE_STATIC makes no copy: the string must stay alive and unchanged until the statement has
// been stepped. The length is passed, so a NUL inside the text does not end it.
void bind(sqlite3_stmt* statement, int index, const std::string& text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Copies the value, since SQLite's pointer holds only until the next step or reset. An SQL NULL
// and an empty value both give an empty string.
std::string column(sqlite3_stmt* statement, int index) {
  const void* data = sqlite3_column_blob(statement, index);
  int size = sqlite3_column_bytes(statement, index);
  return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : "";
}

}  // namespace

SyncLearnedFile::~SyncLearnedFile() {
  if (db_) sqlite3_close_v2(db_);
}

// SQLite's message is that of the latest call on the connection, so it has to be read before
// another call replaces it.
std::string SyncLearnedFile::error() const {
  return db_ ? sqlite3_errmsg(db_) : "not open";
}

bool SyncLearnedFile::run(const char* sql, std::string* why) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  if (why) *why = error();
  return false;
}

bool SyncLearnedFile::open(const std::string& path, std::string* why) {
  struct stat status {};
  // Also refuses a directory or a device; a symbolic link is followed to its target.
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    if (why) *why = "there is no learned file yet";
    return false;
  }
  // Without SQLITE_OPEN_CREATE no file is made if it vanishes after the check above. SQLite
  // usually hands out a handle even on failure: error() reads its message and the destructor
  // closes it.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    if (why) *why = error();
    return false;
  }
  sqlite3_busy_timeout(db_, kBusyMilliseconds);
  // The hosts' store makes the file and its tables; one it has not made yet is left to it.
  Statement has = prepare(db_,
                          "SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                          "name = 'learned'");
  // An empty `has` means the query could not be prepared, as with a file that is no database; no
  // row means that the table is not there.
  if (!has || sqlite3_step(has.get()) != SQLITE_ROW) {
    if (why) *why = has ? "the learned file is not made yet" : error();
    return false;
  }
  // Ends the query, and the read lock it holds, before the schema is written.
  has.reset();
  return run(kSchema, why);
}

bool SyncLearnedFile::merge(const std::map<std::string, LearnedCounts>& byInstallation,
                            size_t* added, std::string* why) {
  if (added) *added = 0;
  if (!db_) return false;
  // IMMEDIATE takes the write lock before the noted counts are read, so no other writer can change
  // them between the reading and the writing. The wait for a busy host happens here.
  if (!run("BEGIN IMMEDIATE", why)) return false;
  Statement grow = prepare(db_, kGrowSql);
  Statement merged = prepare(db_, kMergedSql);
  Statement mergedOf = prepare(db_, kMergedOfSql);
  bool good = grow && merged && mergedOf;
  for (auto it = byInstallation.begin(); good && it != byInstallation.end(); ++it) {
    LearnedCounts before;
    bind(mergedOf.get(), 1, it->first);
    while (sqlite3_step(mergedOf.get()) == SQLITE_ROW) {
      before[{column(mergedOf.get(), 0), column(mergedOf.get(), 1)}].count =
          sqlite3_column_int64(mergedOf.get(), 2);
    }
    // A stepped statement takes new bindings only after a reset; the next installation needs it.
    sqlite3_reset(mergedOf.get());
    for (const auto& [key, count] : growth(it->second, before)) {
      bind(grow.get(), 1, key.first);
      bind(grow.get(), 2, key.second);
      sqlite3_bind_int64(grow.get(), 3, count.count);
      sqlite3_bind_int64(grow.get(), 4, count.last);
      bind(merged.get(), 1, it->first);
      bind(merged.get(), 2, key.first);
      bind(merged.get(), 3, key.second);
      // count.count is only the growth here, so the full count is looked up again in the
      // installation's own map.
      sqlite3_bind_int64(merged.get(), 4, it->second.at(key).count);
      good = sqlite3_step(grow.get()) == SQLITE_DONE && sqlite3_step(merged.get()) == SQLITE_DONE;
      sqlite3_reset(grow.get());
      sqlite3_reset(merged.get());
      if (!good) break;
      // Counted per installation: one entry that grew in two of them counts as two.
      if (added) ++*added;
    }
  }
  if (good) good = run("COMMIT", why);
  if (!good) {
    if (why && why->empty()) *why = error();
    // Some errors make SQLite roll back by itself; autocommit is then on again and a ROLLBACK
    // would only fail. The message is taken above because a ROLLBACK would replace it.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (added) *added = 0;
  }
  return good;
}

bool SyncLearnedFile::own(LearnedCounts& counts, std::string* why) {
  counts.clear();
  if (!db_) return false;
  // One read transaction: the two tables as of one moment.
  if (!run("BEGIN", why)) return false;
  LearnedCounts file, others;
  Statement all = prepare(db_, kAllSql);
  Statement allMerged = prepare(db_, kAllMergedSql);
  bool good = all && allMerged;
  while (good && sqlite3_step(all.get()) == SQLITE_ROW) {
    file[{column(all.get(), 0), column(all.get(), 1)}] =
        LearnedCount{sqlite3_column_int64(all.get(), 2), sqlite3_column_int64(all.get(), 3)};
  }
  while (good && sqlite3_step(allMerged.get()) == SQLITE_ROW) {
    others[{column(allMerged.get(), 0), column(allMerged.get(), 1)}].count =
        sqlite3_column_int64(allMerged.get(), 2);
  }
  // Both statements are finalized so that no read is open when the transaction ends. Nothing was
  // written, so the result of the COMMIT does not matter.
  all.reset();
  allMerged.reset();
  run("COMMIT", nullptr);
  if (!good) {
    if (why) *why = error();
    return false;
  }
  // With 10 in the file and 4 merged from others, 6 are this installation's own; an entry that
  // came wholly from others is left out.
  counts = ownCounts(file, others);
  return true;
}

}  // namespace numberinput::sync
