// The code tables (simplified, and traditional in Taiwan's and Hong Kong's forms), opened once
// for the process.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/bundle.h"
#include "store/table_edition.h"

struct sqlite3;
struct sqlite3_stmt;

namespace numberinput {

// What tells one version of a table file from another without reading it: a package upgrade
// renames a new file over it (another inode), an edit in place changes its time or size.
struct TableFileIdentity {
  bool present = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modifiedNs = 0;
  static TableFileIdentity of(const std::string& path);
  bool operator==(const TableFileIdentity& other) const;
  bool operator!=(const TableFileIdentity& other) const { return !(*this == other); }
};

// A value bound to a statement parameter (?1, ?2, ...).
using SqlValue = std::variant<int64_t, std::string>;

class DatabaseManager {
 public:
  using Row = std::map<std::string, std::variant<int32_t, double, std::string>>;

  static DatabaseManager& getInstance();

  // Opens "QorUsb.db" (simplified) and "Qor_CHT.dat" (traditional) from the bundle, read-only,
  // each on its own: a broken one leaves the other working. True when both opened. Closes what
  // was open before.
  bool openDatabase(const Bundle& bundle);
  void closeDatabase();
  bool isSimplifiedOpen() const { return chs_ != nullptr; }
  bool isTraditionalOpen() const { return cht_ != nullptr; }
  // The Hong Kong table ("Qor_HK.dat") is opened beside the other two; without it the Hong Kong
  // edition reads the Taiwan table.
  bool isHongKongOpen() const { return chk_ != nullptr; }
  // Empty when both editions opened; otherwise one line for the user naming the file that
  // failed and why, and which script still works.
  std::string tablesWarning() const;

  // The longest a statement may run before it is stopped and counts as failed (a table whose
  // rows never end must not hang the host).
  static constexpr std::chrono::milliseconds kDefaultStatementTimeLimit{1000};
  void setStatementTimeLimit(std::chrono::milliseconds limit) { timeLimit_ = limit; }

  // Column 0 of every row, in row order; empty when the statement fails. Rows whose text is
  // NULL or not UTF-8 are left out.
  std::vector<std::string> excuteQueryCHS(const std::string& sql);
  std::vector<std::string> excuteQueryCHT(const std::string& sql);
  std::vector<std::string> excuteQueryCHS(const std::string& sql,
                                          const std::vector<SqlValue>& params);
  std::vector<std::string> excuteQueryCHT(const std::string& sql,
                                          const std::vector<SqlValue>& params);
  // The Hong Kong edition's table (the Taiwan one when it is missing).
  std::vector<std::string> excuteQueryCHK(const std::string& sql);
  std::vector<std::string> excuteQueryCHK(const std::string& sql,
                                          const std::vector<SqlValue>& params);

  // A code's whole candidate list as the generator stored it beside the rows: the texts the
  // code lookup ("SELECT HZ FROM zimb WHERE SRM = ?1", cimb for words) returns, in its order,
  // each followed by a NUL byte; empty for a code without rows. One lookup instead of a step
  // per candidate. False when the table has no such lists (an older or hand-made table, or one
  // whose rows were edited since): then run the lookup. With `codes`, also each entry's full
  // code, packed the same way, when the table holds them (left empty otherwise).
  bool packedCandidates(TableEdition edition, bool words, int64_t code, std::string& packed,
                        std::string* codes = nullptr);
  bool packedCandidates(bool simplified, bool words, int64_t code, std::string& packed,
                        std::string* codes = nullptr) {
    return packedCandidates(tableEditionFor(simplified), words, code, packed, codes);
  }

  // The list of a reading's key (readings::key), packed as above: the characters, and each
  // one's stroke codes, digits, every stroke order with a blank between ("312511 312512"), or
  // nothing in `codes` for a table whose list entries carry their strokes as display-only
  // text. Empty for a key without a list; false when the table has no readings.
  bool packedReadings(TableEdition edition, int64_t key, std::string& packed, std::string& codes);

  // The list the generator stored for a wildcard pattern (its digits, 6 for each wildcard;
  // three wildcards or more), packed as above: the merged list the wildcard lookup gives. With
  // `codes`, what the wildcards stood for in each entry's row (one digit a wildcard, no
  // separator). Empty for a pattern that matches nothing. False when the table holds no such
  // lists: then build the list from the rows.
  bool packedWildcardCandidates(TableEdition edition, bool words, int64_t pattern,
                                std::string& packed, std::string* codes = nullptr);
  bool packedWildcardCandidates(bool simplified, bool words, int64_t pattern, std::string& packed,
                                std::string* codes = nullptr) {
    return packedWildcardCandidates(tableEditionFor(simplified), words, pattern, packed, codes);
  }

  // The current row of a statement, by column name.
  static Row stmt2Dict(sqlite3_stmt* statement);

  // One row as a visitor sees it: integer and text columns by position.
  class RowReader {
   public:
    explicit RowReader(sqlite3_stmt* statement) : statement_(statement) {}
    int64_t integer(int column) const;
    std::string_view text(int column) const;

   private:
    sqlite3_stmt* statement_;
  };
  // Runs a statement on the simplified (true) or traditional table and shows every row to
  // visit; false when the statement fails or the table is not open.
  // Bounded like every statement, by timeLimit when given (a scan of a whole table needs more).
  bool forEachRow(TableEdition edition, const std::string& sql, const std::vector<SqlValue>& params,
                  const std::function<void(const RowReader&)>& visit,
                  std::optional<std::chrono::milliseconds> timeLimit = std::nullopt);
  bool forEachRow(bool simplified, const std::string& sql, const std::vector<SqlValue>& params,
                  const std::function<void(const RowReader&)>& visit,
                  std::optional<std::chrono::milliseconds> timeLimit = std::nullopt) {
    return forEachRow(tableEditionFor(simplified), sql, params, visit, timeLimit);
  }
  // The file of an open edition's table, for readers of their own off the typing thread;
  // empty when that edition is not open.
  std::string tablePath(TableEdition edition) const;
  std::string tablePath(bool simplified) const { return tablePath(tableEditionFor(simplified)); }
  // Changes whenever the tables are opened or closed, so that what was built from them can
  // tell it is stale.
  uint64_t generation() const { return generation_; }
  // At an activation: opens again each table whose file is another than the one opened (a
  // package upgrade renames new files over them), changed in place, appeared or went. True
  // when any was opened again.
  bool reopenChangedTables();

  ~DatabaseManager();

 private:
  struct Connection;
  DatabaseManager();
  DatabaseManager(const DatabaseManager&) = delete;
  DatabaseManager& operator=(const DatabaseManager&) = delete;

  // Nothing on success, else what went wrong, for the user.
  std::optional<std::string> open(const Bundle& bundle, const char* name, const char* type,
                                  std::unique_ptr<Connection>& into);
  std::vector<std::string> run(Connection* connection, const std::string& sql,
                               const std::vector<SqlValue>& params);

  static bool bind(sqlite3_stmt* statement, const std::vector<SqlValue>& params);
  // A statement's result: one that says the file is damaged marks the connection, which
  // reopenIfDamaged() (after the statement) opens again, or, when the same file fails again,
  // closes until the file changes.
  void noteResult(Connection* connection, int rc);
  void reopenIfDamaged();
  // Opens one edition again (or, with `unusable`, leaves it closed for that reason); a
  // problem is warned of once, while it lasts.
  void reopen(TableEdition edition, const std::optional<std::string>& unusable);
  std::string expectedPath(TableEdition edition) const;
  // One packed list by key; slot as Connection::lists.
  bool readPacked(TableEdition edition, int slot, int64_t key, std::string& packed,
                  std::string* codes);

  std::unique_ptr<Connection> chs_;
  std::unique_ptr<Connection> cht_;
  // The Hong Kong table (database_manager_hong_kong.cpp).
  Connection* connectionFor(TableEdition edition) const;
  void openHongKong(const Bundle& bundle);
  std::string hongKongWarning() const;
  std::unique_ptr<Connection> chk_;
  std::optional<std::string> chkProblem_;
  uint64_t generation_ = 0;
  std::string directory_;
  std::optional<std::string> chsProblem_;
  std::optional<std::string> chtProblem_;
  // Where the tables are looked for again, and what was there when they were last opened.
  std::optional<DirectoryBundle> bundle_;
  // Per edition, by TableEdition's order: what was there when it was last opened, the file
  // last opened again because a statement found it damaged, and the problem the user was last
  // told of (the host tells the first one).
  static constexpr size_t kEditions = 3;
  TableFileIdentity seen_[kEditions];
  TableFileIdentity reopenedDamaged_[kEditions];
  std::optional<std::string> told_[kEditions];
  std::unique_ptr<Connection>& slotFor(TableEdition edition);
  std::optional<std::string>& problemFor(TableEdition edition);
  std::chrono::milliseconds timeLimit_ = kDefaultStatementTimeLimit;
};

}  // namespace numberinput
