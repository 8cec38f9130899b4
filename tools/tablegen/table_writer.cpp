#include "tools/tablegen/table_writer.h"

#include "store/packed_list.h"
#include "store/wildcard_order.h"
#include "tools/tablegen/utf8.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace numberinput::tablegen {

namespace {

constexpr const char* kSchema =
    // WT: a character's frequency weight. PD orders the rows of one code; WT ranks characters
    // across codes (the wildcard stroke merges several codes' lists).
    "CREATE TABLE zimb(SRM INTEGER NOT NULL, HZ TEXT NOT NULL, PD INTEGER NOT NULL,"
    " WT INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE cimb(SRM INTEGER NOT NULL, HZ TEXT NOT NULL, PD INTEGER NOT NULL);";

// Indexes are built after the inserts: one sorted pass instead of updates per row. The code
// indexes cover the lookup (HZ by SRM) in the order the rows were inserted, most frequent
// first, so a lookup reads the index alone and never visits the table.
constexpr const char* kIndexes =
    "CREATE INDEX zimb_srm ON zimb(SRM, PD DESC, HZ);"
    "CREATE INDEX cimb_srm ON cimb(SRM, PD DESC, HZ);"
    "CREATE INDEX cimb_hz ON cimb(HZ, PD);";

// Each code's whole candidate list in one row, read with one lookup instead of a step per
// candidate: the entries the code lookup returns, in its order, each followed by a NUL byte.
// Derived from the rows, never edited on its own: any change to the rows empties it, and an
// empty list table makes the engine read the rows again.
constexpr const char* kListSchema =
    // CODES: each character's full code, packed the same way (digits), for the stroke hints.
    "CREATE TABLE zimb_lists(SRM INTEGER PRIMARY KEY, HZ BLOB NOT NULL, CODES BLOB);"
    "CREATE TABLE cimb_lists(SRM INTEGER PRIMARY KEY, HZ BLOB NOT NULL);"
    // The wildcard patterns of three wildcards or more (SRM: the pattern's digits, 6 for each
    // wildcard) with their merged lists; CODES: the strokes of each entry's row in the
    // wildcards' places, one digit a wildcard.
    "CREATE TABLE zimb_wildcards(SRM INTEGER PRIMARY KEY, HZ BLOB NOT NULL, CODES BLOB NOT NULL);"
    "CREATE TABLE cimb_wildcards(SRM INTEGER PRIMARY KEY, HZ BLOB NOT NULL, CODES BLOB NOT NULL);";
constexpr const char* kListTriggers =
    "CREATE TRIGGER zimb_lists_insert AFTER INSERT ON zimb BEGIN DELETE FROM zimb_lists;"
    " DELETE FROM zimb_wildcards; END;"
    "CREATE TRIGGER zimb_lists_update AFTER UPDATE ON zimb BEGIN DELETE FROM zimb_lists;"
    " DELETE FROM zimb_wildcards; END;"
    "CREATE TRIGGER zimb_lists_delete AFTER DELETE ON zimb BEGIN DELETE FROM zimb_lists;"
    " DELETE FROM zimb_wildcards; END;"
    "CREATE TRIGGER cimb_lists_insert AFTER INSERT ON cimb BEGIN DELETE FROM cimb_lists;"
    " DELETE FROM cimb_wildcards; END;"
    "CREATE TRIGGER cimb_lists_update AFTER UPDATE ON cimb BEGIN DELETE FROM cimb_lists;"
    " DELETE FROM cimb_wildcards; END;"
    "CREATE TRIGGER cimb_lists_delete AFTER DELETE ON cimb BEGIN DELETE FROM cimb_lists;"
    " DELETE FROM cimb_wildcards; END;";

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Removes the temporary file unless the table was completed and renamed.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (!kept_) std::remove(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& path() const { return path_; }
  void keep() { kept_ = true; }

 private:
  std::string path_;
  bool kept_ = false;
};

void exec(sqlite3* db, const char* sql, const std::string& path) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    throw WriteError(path + ": " + text);
  }
}

// Words are stored in text order (a word's codes in code order): the rows that begin with a
// committed text then stand together, and the association lookup, a range on the covering
// index of HZ, meets them in the same order as a scan of the whole table would, ties
// included. The code lookups read the covering code index, most frequent first.
std::vector<Row> wordStorageOrder(std::vector<Row> words) {
  std::stable_sort(words.begin(), words.end(), [](const Row& a, const Row& b) {
    return std::tie(a.hz, a.srm) < std::tie(b.hz, b.srm);
  });
  return words;
}

void insertRows(sqlite3* db, const char* table, const std::vector<Row>& rows,
                const std::string& path, bool withWeight) {
  const std::string sql =
      std::string("INSERT INTO ") + table +
      (withWeight ? "(SRM, HZ, PD, WT) VALUES (?, ?, ?, ?)" : "(SRM, HZ, PD) VALUES (?, ?, ?)");
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    throw WriteError(path + ": " + sqlite3_errmsg(db));
  }
  Statement statement(raw);
  for (const auto& row : rows) {
    sqlite3_bind_int64(raw, 1, row.srm);
    sqlite3_bind_text(raw, 2, row.hz.data(), static_cast<int>(row.hz.size()), SQLITE_STATIC);
    sqlite3_bind_int64(raw, 3, row.pd);
    if (withWeight) sqlite3_bind_int64(raw, 4, row.wt);
    if (sqlite3_step(raw) != SQLITE_DONE) throw WriteError(path + ": " + sqlite3_errmsg(db));
    sqlite3_reset(raw);
  }
}

Statement prepare(sqlite3* db, const std::string& sql, const std::string& path) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    throw WriteError(path + ": " + sqlite3_errmsg(db));
  }
  return Statement(raw);
}

// Fills <table>_lists from the finished rows with the very statement the engine runs for a
// code, so the list and the rows cannot disagree on order. Rows the engine leaves out (not
// UTF-8) are left out here too.
// Characters also get each entry's full code (from `fullCodes`, "code\ttext" -> full code).
void insertLists(sqlite3* db, const std::string& table, const std::string& path,
                 const std::unordered_map<std::string, std::string>* fullCodes = nullptr) {
  Statement codes = prepare(db, "SELECT DISTINCT SRM FROM " + table, path);
  Statement lookup = prepare(db, "SELECT HZ FROM " + table + " WHERE SRM = ?1", path);
  Statement insert = prepare(db,
                             "INSERT INTO " + table + "_lists(SRM, HZ" +
                                 (fullCodes ? ", CODES) VALUES (?1, ?2, ?3)" : ") VALUES (?1, ?2)"),
                             path);
  std::string packed;
  std::string packedCodes;
  while (sqlite3_step(codes.get()) == SQLITE_ROW) {
    const sqlite3_int64 code = sqlite3_column_int64(codes.get(), 0);
    packed.clear();
    packedCodes.clear();
    const std::string prefix = std::to_string(code) + '\t';
    sqlite3_bind_int64(lookup.get(), 1, code);
    while (sqlite3_step(lookup.get()) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(lookup.get(), 0));
      if (!text) continue;
      std::string_view entry(text, static_cast<size_t>(sqlite3_column_bytes(lookup.get(), 0)));
      if (entry.find('\0') != std::string_view::npos || !splitCodePoints(entry)) continue;
      lists::append(packed, entry);
      if (fullCodes) {
        const auto found = fullCodes->find(prefix + std::string(entry));
        lists::append(packedCodes, found != fullCodes->end() ? std::string_view(found->second)
                                                             : std::string_view());
      }
    }
    sqlite3_reset(lookup.get());
    sqlite3_bind_int64(insert.get(), 1, code);
    sqlite3_bind_blob(insert.get(), 2, packed.data(), static_cast<int>(packed.size()),
                      SQLITE_STATIC);
    if (fullCodes) {
      sqlite3_bind_blob(insert.get(), 3, packedCodes.data(), static_cast<int>(packedCodes.size()),
                        SQLITE_STATIC);
    }
    if (sqlite3_step(insert.get()) != SQLITE_DONE) {
      throw WriteError(path + ": " + sqlite3_errmsg(db));
    }
    sqlite3_reset(insert.get());
  }
}

struct WildcardList {
  std::string texts;
  std::string codes;
  size_t count = 0;
  std::unordered_set<std::string_view> seen;
};

// Fills zimb_wildcards (words false) or cimb_wildcards from the finished rows: for every
// pattern with at least wildcard::kStoredWildcards wildcards that matches a code of the table,
// the list the engine's wildcard lookup gives (merged most frequent first, each text once, at
// most wildcard::kMaxResults), packed as the lists above, and in CODES what the wildcards
// stood for in each entry's row: one digit a wildcard, no separator.
// The rows are read with the very statement the engine merges by; the generator's character
// tables always carry WT.
void insertWildcardLists(sqlite3* db, bool words, const std::string& path) {
  const std::string table = words ? "cimb" : "zimb";
  wildcard::MergeOrder rows;
  {
    Statement merge = prepare(db, wildcard::mergeRowsSql(words, true), path);
    while (sqlite3_step(merge.get()) == SQLITE_ROW) {
      rows.add(sqlite3_column_int64(merge.get(), 0), sqlite3_column_int64(merge.get(), 1),
               sqlite3_column_int64(merge.get(), 2));
    }
  }
  // Every row's text by rowid; left out (empty) where the engine would leave it out.
  std::unordered_map<int64_t, std::string> texts;
  {
    Statement all = prepare(db, "SELECT rowid, HZ FROM " + table, path);
    while (sqlite3_step(all.get()) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(all.get(), 1));
      if (!text) continue;
      std::string_view entry(text, static_cast<size_t>(sqlite3_column_bytes(all.get(), 1)));
      if (entry.find('\0') != std::string_view::npos || !splitCodePoints(entry)) continue;
      texts.emplace(sqlite3_column_int64(all.get(), 0), entry);
    }
  }

  // By pattern, so that the rows go in in key order: the same file every time.
  std::map<int64_t, WildcardList> lists;
  for (const wildcard::MergeOrder::Row& row : rows.sorted()) {
    const auto text = texts.find(row.payload);
    if (text == texts.end() || text->second.empty()) continue;
    for (int64_t pattern : wildcard::storedPatternsOf(row.code)) {
      WildcardList& list = lists[pattern];
      if (list.count >= wildcard::kMaxResults || !list.seen.insert(text->second).second) continue;
      ++list.count;
      lists::append(list.texts, text->second);
      list.codes.append(wildcard::parse(std::to_string(pattern)).wildcardDigits(row.code));
    }
  }

  Statement insert =
      prepare(db, "INSERT INTO " + table + "_wildcards(SRM, HZ, CODES) VALUES (?1, ?2, ?3)", path);
  for (const auto& [pattern, list] : lists) {
    sqlite3_bind_int64(insert.get(), 1, pattern);
    sqlite3_bind_blob(insert.get(), 2, list.texts.data(), static_cast<int>(list.texts.size()),
                      SQLITE_STATIC);
    sqlite3_bind_blob(insert.get(), 3, list.codes.data(), static_cast<int>(list.codes.size()),
                      SQLITE_STATIC);
    if (sqlite3_step(insert.get()) != SQLITE_DONE)
      throw WriteError(path + ": " + sqlite3_errmsg(db));
    sqlite3_reset(insert.get());
  }
}

// SQLite runs unsynchronised while building; one fsync before the rename
// makes the finished file durable.
void syncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    if (fd >= 0) ::close(fd);
    throw WriteError(path + ": cannot flush to disk");
  }
  ::close(fd);
}

}  // namespace

void writeCodeTables(const std::string& path, const std::vector<Row>& characters,
                     const std::vector<Row>& words,
                     const std::function<void(sqlite3*, const std::string&)>& more) {
  std::string pattern = path + ".XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw WriteError(path + ": cannot create a file beside it");
  ::close(fd);
  TemporaryFile temporary(pattern);

  {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(temporary.path().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
      throw WriteError(temporary.path() + ": " + (raw ? sqlite3_errmsg(raw) : "cannot open"));
    }
    // The indexes are sorted in memory rather than through temporary files.
    exec(raw,
         "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-131072; PRAGMA "
         "temp_store=MEMORY;",
         temporary.path());
    exec(raw, "BEGIN", temporary.path());
    exec(raw, kSchema, temporary.path());
    if (!std::is_sorted(characters.begin(), characters.end(), storageOrder) ||
        !std::is_sorted(words.begin(), words.end(), storageOrder)) {
      throw std::logic_error("rows are not in storage order");
    }
    insertRows(raw, "zimb", characters, temporary.path(), true);
    insertRows(raw, "cimb", wordStorageOrder(words), temporary.path(), false);
    exec(raw, kIndexes, temporary.path());
    exec(raw, kListSchema, temporary.path());
    std::unordered_map<std::string, std::string> fullCodes;
    for (const Row& row : characters) {
      if (!row.code.empty()) fullCodes.emplace(std::to_string(row.srm) + '\t' + row.hz, row.code);
    }
    insertLists(raw, "zimb", temporary.path(), &fullCodes);
    insertLists(raw, "cimb", temporary.path());
    insertWildcardLists(raw, false, temporary.path());
    insertWildcardLists(raw, true, temporary.path());
    exec(raw, kListTriggers, temporary.path());
    if (more) more(raw, temporary.path());
    exec(raw, "COMMIT", temporary.path());
    if (sqlite3_close(db.release()) != SQLITE_OK) {
      throw WriteError(temporary.path() + ": cannot close the database");
    }
  }
  syncFile(temporary.path());
  // mkstemp makes the file private; the tables are meant to be read by all.
  ::chmod(temporary.path().c_str(), 0644);
  if (std::rename(temporary.path().c_str(), path.c_str()) != 0) {
    throw WriteError(path + ": cannot move the finished table into place");
  }
  temporary.keep();
}

}  // namespace numberinput::tablegen
