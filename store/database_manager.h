// The two code tables (simplified and traditional script), opened once for the process.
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

struct sqlite3;
struct sqlite3_stmt;

namespace numberinput {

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

  // A code's whole candidate list as the generator stored it beside the rows: the texts the
  // code lookup ("SELECT HZ FROM zimb WHERE SRM = ?1", cimb for words) returns, in its order,
  // each followed by a NUL byte; empty for a code without rows. One lookup instead of a step
  // per candidate. False when the table has no such lists (an older or hand-made table, or one
  // whose rows were edited since): then run the lookup. With `codes`, also each entry's full
  // code, packed the same way, when the table holds them (left empty otherwise).
  bool packedCandidates(bool simplified, bool words, int64_t code, std::string& packed,
                        std::string* codes = nullptr);

  // The list of a reading's key (readings::key), packed as above: the characters, and each
  // one's stroke codes, digits, every stroke order with a blank between ("312511 312512"), or
  // nothing in `codes` for a table whose list entries carry their strokes as display-only
  // text. Empty for a key without a list; false when the table has no readings.
  bool packedReadings(bool simplified, int64_t key, std::string& packed, std::string& codes);

  // The entry of a packed list (texts or codes, a NUL after each) that begins at `at`, moving
  // `at` past it; a last entry without its NUL (a damaged list) still counts.
  static std::string_view nextPacked(const std::string& packed, size_t& at);

  // The list the generator stored for a wildcard pattern (its digits, 6 for each wildcard;
  // three wildcards or more), packed as above: the merged list the wildcard lookup gives. With
  // `codes`, what the wildcards stood for in each entry's row (one digit a wildcard, no
  // separator). Empty for a pattern that matches nothing. False when the table holds no such
  // lists: then build the list from the rows.
  bool packedWildcardCandidates(bool simplified, bool words, int64_t pattern, std::string& packed,
                                std::string* codes = nullptr);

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
  bool forEachRow(bool simplified, const std::string& sql, const std::vector<SqlValue>& params,
                  const std::function<void(const RowReader&)>& visit,
                  std::optional<std::chrono::milliseconds> timeLimit = std::nullopt);
  // The file of an open edition's table, for readers of their own off the typing thread;
  // empty when that edition is not open.
  std::string tablePath(bool simplified) const;
  // Changes whenever the tables are opened or closed, so that what was built from them can
  // tell it is stale.
  uint64_t generation() const { return generation_; }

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
  // One packed list by key; slot as Connection::lists.
  bool readPacked(bool simplified, int slot, int64_t key, std::string& packed, std::string* codes);

  std::unique_ptr<Connection> chs_;
  std::unique_ptr<Connection> cht_;
  uint64_t generation_ = 0;
  std::string directory_;
  std::optional<std::string> chsProblem_;
  std::optional<std::string> chtProblem_;
  std::chrono::milliseconds timeLimit_ = kDefaultStatementTimeLimit;
};

}  // namespace numberinput
