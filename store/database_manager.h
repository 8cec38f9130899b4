// The two code tables (simplified and traditional script), opened once for the process.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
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

  std::unique_ptr<Connection> chs_;
  std::unique_ptr<Connection> cht_;
};

}  // namespace numberinput
