/*
 * Keeps one read-only SQLite connection per code table and answers lookups from it, either as the
 * rows of a given SQL statement or as a whole candidate list stored under one integer key.
 * openDatabase fills the connections and a problem text for a table that fails; a lookup then
 * picks its connection and sets a deadline around stepping its statement. Damage met on the way is
 * noted first and acted on by reopenIfDamaged at the end, because that may replace the connection
 * in use. No lock is taken here and SQLite's own mutex is off, so use a connection from one thread
 * at a time.
 */
#include "store/database_manager.h"

#include <sqlite3.h>

#include <utility>

#include "platform/log.h"
#include "platform/text.h"
#include "store/table_connection.h"

namespace numberinput {

namespace {

// Percent-escapes the bytes that would change how SQLite reads the URI: '?' would start the
// parameters, '#' a fragment and '%' an escape. Bytes from 0x7F up are escaped too, so "é" (C3 A9
// in UTF-8) becomes "%C3%A9", while a space (0x20) stays as it is. The loop variable must be
// unsigned: where char is signed, such bytes would be negative and index outside kHex.
std::string immutableUri(const std::string& path) {
  std::string uri = "file:";
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7F) {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xF];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri + "?immutable=1";
}

}  // namespace

DatabaseManager& DatabaseManager::getInstance() {
  static DatabaseManager instance;  // initialised once, thread-safely
  return instance;
}

DatabaseManager::DatabaseManager() = default;

// Hong Kong without a table of its own gives the Taiwan file's path, because connectionFor falls
// back to it.
std::string DatabaseManager::tablePath(TableEdition edition) const {
  const Connection* connection = connectionFor(edition);
  return connection ? connection->path : std::string();
}
DatabaseManager::~DatabaseManager() = default;

// Fills `into` only on success; on failure the new connection is dropped and the caller's pointer
// stays as it was.
std::optional<std::string> DatabaseManager::open(const Bundle& bundle, const char* name,
                                                 const char* type,
                                                 std::unique_ptr<Connection>& into) {
  const std::string file = std::string(name) + "." + type;
  std::optional<std::string> path = bundle.pathForResource(name, type);
  if (!path) {
    NI_LOG("!!!!");
    NI_LOG("code table %s not found in %s", file.c_str(), bundle.bundleIdentifier().c_str());
    return file + " is missing in " + directory_;
  }
  auto connection = std::make_unique<Connection>();
  connection->path = *path;
  // The tables are resources nobody writes while we run (the generator replaces a file by
  // renaming a new one over it, which leaves our open file as it was): open them immutable,
  // so that no query takes file locks.
  int rc = sqlite3_open_v2(immutableUri(*path).c_str(), &connection->db,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
  if (rc == SQLITE_OK) {
    // SQLite calls the handler about every 4000 virtual machine steps, and a nonzero return
    // interrupts the statement. The handler keeps this raw pointer, which stays valid when the
    // unique_ptr is moved at the end, since the Connection itself does not move.
    sqlite3_progress_handler(connection->db, 4000, &Connection::progress, connection.get());
    // A file that opens may still not be a code table: check it now, not at the first key.
    const char* probe = "SELECT SRM, HZ FROM zimb LIMIT 0; SELECT SRM, HZ, PD FROM cimb LIMIT 0";
    connection->deadline = std::chrono::steady_clock::now() + timeLimit_;
    rc = sqlite3_exec(connection->db, probe, nullptr, nullptr, nullptr);
    connection->deadline = std::chrono::steady_clock::time_point::max();
  }
  if (rc == SQLITE_OK) {
    connection->prepareLists();
    // One read transaction for the connection's life: the file never changes under us, and
    // a statement then neither starts nor ends one of its own at every key.
    sqlite3_exec(connection->db, "BEGIN", nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    std::string message = connection->db ? sqlite3_errmsg(connection->db) : sqlite3_errstr(rc);
    NI_LOG("Failed to open database: %s", message.c_str());
    return *path + " cannot be used (" + message + ")";
  }
  into = std::move(connection);
  return std::nullopt;
}

bool DatabaseManager::openDatabase(const Bundle& bundle) {
  closeDatabase();
  ++generation_;
  if (const auto* directory = dynamic_cast<const DirectoryBundle*>(&bundle)) {
    directory_ = directory->directory();
    bundle_ = *directory;
  } else {
    directory_ = bundle.bundleIdentifier();
  }
  for (TableEdition edition :
       {TableEdition::kSimplified, TableEdition::kTaiwan, TableEdition::kHongKong}) {
    // Recorded before the files are opened: one replaced in between then differs from its record
    // and can be noticed later. Recorded afterwards, the new file's identity would stand for a
    // connection to the old one.
    seen_[static_cast<size_t>(edition)] = TableFileIdentity::of(expectedPath(edition));
  }
  // Each edition on its own: a broken simplified table must not take the traditional one down.
  chsProblem_ = open(bundle, "QorUsb", "db", chs_);
  chtProblem_ = open(bundle, "Qor_CHT", "dat", cht_);
  openHongKong(bundle);
  // The host tells these.
  told_[0] = chsProblem_;
  told_[1] = chtProblem_;
  told_[2] = chkProblem_;
  // A failed Hong Kong table does not count, since that edition falls back to the Taiwan one.
  return !chsProblem_ && !chtProblem_;
}

void DatabaseManager::closeDatabase() {
  ++generation_;
  chs_.reset();
  cht_.reset();
  chk_.reset();
  chsProblem_.reset();
  chtProblem_.reset();
  chkProblem_.reset();
  bundle_.reset();
  for (size_t i = 0; i < kEditions; ++i) {
    seen_[i] = reopenedDamaged_[i] = TableFileIdentity();
    told_[i].reset();
  }
}

std::string DatabaseManager::tablesWarning() const {
  if (!chsProblem_ && !chtProblem_) return chkProblem_ ? hongKongWarning() : "";
  if (chsProblem_ && chtProblem_) {
    return "code tables missing or unusable in " + directory_ + ": " + *chsProblem_ + "; " +
           *chtProblem_ + ": codes offer only their digits";
  }
  if (chsProblem_) {
    return "code table " + *chsProblem_ +
           ": the simplified script offers only the typed digits; the traditional script "
           "still works";
  }
  return "code table " + *chtProblem_ +
         ": the traditional script offers only the typed digits; the simplified script still "
         "works";
}

std::vector<std::string> DatabaseManager::run(Connection* connection, const std::string& sql,
                                              const std::vector<SqlValue>& params) {
  std::vector<std::string> rows;
  if (!connection) return rows;
  rows.reserve(16);
  sqlite3_stmt* statement = connection->prepare(sql);
  if (!statement) return rows;
  bool bound = bind(statement, params);
  int rc = bound ? SQLITE_ROW : SQLITE_MISUSE;
  connection->deadline = std::chrono::steady_clock::now() + timeLimit_;
  while (bound && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
    const unsigned char* value = sqlite3_column_text(statement, 0);
    if (!value) continue;
    // The text is fetched before its length, as a conversion to text may change the byte count.
    // The view lasts only until the next step, so the row is copied.
    std::string_view textValue(reinterpret_cast<const char*>(value),
                               static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
    if (!text::isValidUtf8(textValue)) continue;
    rows.emplace_back(textValue);
  }
  connection->deadline = std::chrono::steady_clock::time_point::max();
  // Anything but SQLITE_DONE, a timeout included, drops the rows already read: callers get the
  // full list or none.
  if (rc != SQLITE_DONE) {
    NI_LOG("query failed: %s", sqlite3_errmsg(connection->db));
    noteResult(connection, rc);
    rows.clear();
  }
  if (rc == SQLITE_INTERRUPT && !connection->warnedSlow) {
    // The statement holds the typed code: the warning names the table, not the statement.
    connection->warnedSlow = true;
    NI_WARN(
        "code table %s: a lookup ran longer than %lld ms and was stopped; such lookups "
        "offer only the typed digits",
        connection->path.c_str(), static_cast<long long>(timeLimit_.count()));
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  // Last, because it may replace the connection, after which neither it nor its statement may be
  // touched.
  reopenIfDamaged();
  return rows;
}

// Parameters count from 1 in SQLite, so params[0] goes to ?1. Stops at the first value refused.
// SQLITE_TRANSIENT makes SQLite copy each text, so `params` need not outlive the call.
bool DatabaseManager::bind(sqlite3_stmt* statement, const std::vector<SqlValue>& params) {
  for (size_t i = 0; i < params.size(); ++i) {
    int index = static_cast<int>(i) + 1;
    int rc;
    if (const auto* number = std::get_if<int64_t>(&params[i])) {
      rc = sqlite3_bind_int64(statement, index, *number);
    } else {
      const std::string& value = std::get<std::string>(params[i]);
      rc = sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()),
                             SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) return false;
  }
  return true;
}

bool DatabaseManager::packedCandidates(TableEdition edition, bool words, int64_t code,
                                       std::string& packed, std::string* codes) {
  // Slots 0 and 1 hold the lists for exact codes, characters then words; 2 and 3 those for
  // wildcard patterns, in the same order.
  return readPacked(edition, words ? 1 : 0, code, packed, codes);
}

bool DatabaseManager::packedWildcardCandidates(TableEdition edition, bool words, int64_t pattern,
                                               std::string& packed, std::string* codes) {
  return readPacked(edition, words ? 3 : 2, pattern, packed, codes);
}

bool DatabaseManager::packedReadings(TableEdition edition, int64_t key, std::string& packed,
                                     std::string& codes) {
  return readPacked(edition, Connection::kReadingSlot, key, packed, &codes);
}

// False means the table has no list of this kind, and the outputs are then untouched. True with an
// empty `packed` covers both a key without a list and a statement that failed, which is logged and
// noted.
bool DatabaseManager::readPacked(TableEdition edition, int slot, int64_t key, std::string& packed,
                                 std::string* codes) {
  Connection* connection = connectionFor(edition);
  sqlite3_stmt* statement = connection ? connection->lists[slot] : nullptr;
  if (!statement) return false;
  packed.clear();
  if (codes) {
    codes->clear();
    // Without CODES the texts come alone and the codes stay empty.
    if (sqlite3_stmt* withCodes = connection->listsWithCodes[slot]) {
      statement = withCodes;
    } else {
      codes = nullptr;
    }
  }
  if (connection->readByRowId(slot, key, packed, codes)) return true;
  packed.clear();
  if (codes) codes->clear();
  sqlite3_bind_int64(statement, 1, key);
  connection->deadline = std::chrono::steady_clock::now() + timeLimit_;
  int rc = sqlite3_step(statement);
  connection->deadline = std::chrono::steady_clock::time_point::max();
  if (rc == SQLITE_ROW) {
    const char* data = static_cast<const char*>(sqlite3_column_blob(statement, 0));
    // Entries end in NUL, so the length must come from SQLite: two characters of three bytes each
    // make 8 bytes, of which a C string copy would keep 3.
    if (data) packed.assign(data, static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
    if (codes) {
      const char* full = static_cast<const char*>(sqlite3_column_blob(statement, 1));
      if (full) codes->assign(full, static_cast<size_t>(sqlite3_column_bytes(statement, 1)));
    }
  } else if (rc != SQLITE_DONE) {
    NI_LOG("query failed: %s", sqlite3_errmsg(connection->db));
    noteResult(connection, rc);
  }
  sqlite3_reset(statement);
  reopenIfDamaged();
  return true;
}

int64_t DatabaseManager::RowReader::integer(int column) const {
  return sqlite3_column_int64(statement_, column);
}

// The view points into SQLite's memory and ends with the next step, so a visitor must copy what it
// keeps. NULL gives an empty view, and UTF-8 is not checked here as it is in run.
std::string_view DatabaseManager::RowReader::text(int column) const {
  const unsigned char* value = sqlite3_column_text(statement_, column);
  if (!value) return {};
  return std::string_view(reinterpret_cast<const char*>(value),
                          static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

// Rows reach `visit` as they are read, so a false result can follow rows already shown, and a
// caller that collects them must allow for that. `visit` must not query the same table: the nested
// lookup would lift the shared deadline and might reopen the connection under the running
// statement.
bool DatabaseManager::forEachRow(TableEdition edition, const std::string& sql,
                                 const std::vector<SqlValue>& params,
                                 const std::function<void(const RowReader&)>& visit,
                                 std::optional<std::chrono::milliseconds> timeLimit) {
  Connection* connection = connectionFor(edition);
  if (!connection) return false;
  sqlite3_stmt* statement = connection->prepare(sql);
  if (!statement) return false;
  bool bound = bind(statement, params);
  int rc = SQLITE_MISUSE;
  RowReader reader(statement);
  connection->deadline = std::chrono::steady_clock::now() + timeLimit.value_or(timeLimit_);
  while (bound && (rc = sqlite3_step(statement)) == SQLITE_ROW) visit(reader);
  connection->deadline = std::chrono::steady_clock::time_point::max();
  if (rc != SQLITE_DONE) {
    NI_LOG("query failed: %s", sqlite3_errmsg(connection->db));
    noteResult(connection, rc);
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  reopenIfDamaged();
  return rc == SQLITE_DONE;
}

std::vector<std::string> DatabaseManager::excuteQueryCHS(const std::string& sql) {
  return run(chs_.get(), sql, {});
}
std::vector<std::string> DatabaseManager::excuteQueryCHT(const std::string& sql) {
  return run(cht_.get(), sql, {});
}
std::vector<std::string> DatabaseManager::excuteQueryCHS(const std::string& sql,
                                                         const std::vector<SqlValue>& params) {
  return run(chs_.get(), sql, params);
}
std::vector<std::string> DatabaseManager::excuteQueryCHT(const std::string& sql,
                                                         const std::vector<SqlValue>& params) {
  return run(cht_.get(), sql, params);
}

// The statement must stand on a row. NULL becomes an empty string, text stops at its first NUL
// byte, and of two columns with one name the later wins.
DatabaseManager::Row DatabaseManager::stmt2Dict(sqlite3_stmt* statement) {
  Row row;
  int count = sqlite3_column_count(statement);
  for (int i = 0; i < count; ++i) {
    const char* name = sqlite3_column_name(statement, i);
    if (!name) continue;
    switch (sqlite3_column_type(statement, i)) {
      case SQLITE_INTEGER:
        row[name] = sqlite3_column_int(statement, i);
        break;
      case SQLITE_FLOAT:
        row[name] = sqlite3_column_double(statement, i);
        break;
      default: {
        const unsigned char* value = sqlite3_column_text(statement, i);
        row[name] = value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
      }
    }
  }
  return row;
}

}  // namespace numberinput
