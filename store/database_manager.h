// The two code tables (simplified and traditional script), opened once for the process.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/platform/bundle.h"

struct sqlite3;
struct sqlite3_stmt;

namespace numberinput {

// A value bound to a statement parameter (?1, ?2, ...).
using SqlValue = std::variant<int64_t, std::string>;

class DatabaseManager {
 public:
  using Row = std::map<std::string, std::variant<int32_t, double, std::string>>;

  static DatabaseManager& getInstance();

  // Opens "QorUsb.db" (simplified) then "Qor_CHT.dat" (traditional) from the bundle, read-only,
  // stopping at the first that is missing or unusable. Closes what was open before.
  bool openDatabase(const Bundle& bundle);
  void closeDatabase();
  bool isSimplifiedOpen() const { return chs_ != nullptr; }
  bool isTraditionalOpen() const { return cht_ != nullptr; }

  // Column 0 of every row, in row order; empty when the statement fails. Rows whose text is
  // NULL or not UTF-8 are left out.
  std::vector<std::string> excuteQueryCHS(const std::string& sql);
  std::vector<std::string> excuteQueryCHT(const std::string& sql);
  std::vector<std::string> excuteQueryCHS(const std::string& sql,
                                          const std::vector<SqlValue>& params);
  std::vector<std::string> excuteQueryCHT(const std::string& sql,
                                          const std::vector<SqlValue>& params);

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
  bool forEachRow(bool simplified, const std::string& sql, const std::vector<SqlValue>& params,
                  const std::function<void(const RowReader&)>& visit);
  // Changes whenever the tables are opened or closed, so that what was built from them can
  // tell it is stale.
  uint64_t generation() const { return generation_; }

  ~DatabaseManager();

 private:
  struct Connection;
  DatabaseManager();
  DatabaseManager(const DatabaseManager&) = delete;
  DatabaseManager& operator=(const DatabaseManager&) = delete;

  static bool open(const Bundle& bundle, const char* name, const char* type,
                   std::unique_ptr<Connection>& into);
  static std::vector<std::string> run(Connection* connection, const std::string& sql,
                                      const std::vector<SqlValue>& params);

  static bool bind(sqlite3_stmt* statement, const std::vector<SqlValue>& params);

  std::unique_ptr<Connection> chs_;
  std::unique_ptr<Connection> cht_;
  uint64_t generation_ = 0;
};

}  // namespace numberinput
