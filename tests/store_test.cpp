/*
 * Checks how DatabaseManager opens the two SQLite tables and answers queries, using small fixture
 * files in a temporary directory. The usual path is writeBoth, then open, then a raw query or
 * digits typed into an Engine, which reads through the same singleton. Some tests damage the
 * files, withdraw write permission or add a table between writing and opening. The last one uses
 * an in-memory database alone.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tests/harness.h"

namespace numberinput::testing {
namespace {

namespace fs = std::filesystem;

using Texts = std::vector<std::string>;

class Store : public ::testing::Test {
 protected:
  // Runs before dir is destroyed, so the singleton has let go of the tables when their files are
  // deleted.
  void TearDown() override { DatabaseManager::getInstance().closeDatabase(); }

  bool open() {
    DirectoryBundle bundle(dir.path().string(), "org.numberinput.test");
    return DatabaseManager::getInstance().openDatabase(bundle);
  }
  void writeBoth() {
    writeCodeTable(dir.path() / "QorUsb.db", simplifiedFixture());
    writeCodeTable(dir.path() / "Qor_CHT.dat", traditionalFixture());
  }
  // What a user typing 2 then Space sees.
  Texts typeTwo() {
    Engine e;
    e.type("2");
    return e.shown();
  }

  TempDir dir;
};

TEST_F(Store, OpensBothEditions) {
  writeBoth();
  EXPECT_TRUE(open());
  EXPECT_EQ(DatabaseManager::getInstance().excuteQueryCHS("SELECT HZ FROM zimb WHERE SRM = 2"),
            (Texts{"中", "和"}));
  // The simplified fixture holds 国家 under this code, so 國家 shows that the traditional table
  // answered.
  EXPECT_EQ(DatabaseManager::getInstance().excuteQueryCHT("SELECT HZ FROM cimb WHERE SRM = 1234"),
            Texts{"國家"});
}

TEST_F(Store, BrokenTablesFallBackToTheTypedDigits) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
    const char* logged;
    bool simplifiedOpen;
  } cases[] = {
      {"first file missing", [](const fs::path& d) { fs::remove(d / "QorUsb.db"); }, "!!!!", false},
      {"second file missing", [](const fs::path& d) { fs::remove(d / "Qor_CHT.dat"); }, "!!!!",
       true},
      {"random bytes",
       [](const fs::path& d) { std::ofstream(d / "QorUsb.db") << std::string(4096, '\x5a'); },
       "Failed to open database: file is not a database", false},
      {"truncated", [](const fs::path& d) { fs::resize_file(d / "QorUsb.db", 100); },
       "Failed to open database:", false},
      {"wrong schema",
       [](const fs::path& d) {
         // sqlite3_open creates a missing file, so removing the fixture first gives a valid
         // database that has no zimb.
         fs::remove(d / "QorUsb.db");
         sqlite3* db;
         sqlite3_open((d / "QorUsb.db").c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE other(x)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "Failed to open database: no such table: zimb", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rewrites both files, which undoes the damage of the case before. Nothing closes the store
    // between cases: the second leaves the simplified table open and the third expects it closed,
    // so a failed open must also drop the earlier connection.
    writeBoth();
    c.damage(dir.path());
    LogCapture log;
    EXPECT_FALSE(open());
    EXPECT_TRUE(log.containsText(c.logged)) << (log.lines.empty() ? "" : log.lines.front());
    EXPECT_EQ(DatabaseManager::getInstance().isSimplifiedOpen(), c.simplifiedOpen);
    // Stops at the first failure: the traditional table is never opened after a broken one.
    EXPECT_FALSE(DatabaseManager::getInstance().isTraditionalOpen());
    EXPECT_EQ(DatabaseManager::getInstance().excuteQueryCHT("SELECT HZ FROM zimb"), Texts{});
    // In the second case the simplified table is open and 2 still finds characters, so there is no
    // fallback to check.
    if (!c.simplifiedOpen) {
      EXPECT_EQ(typeTwo(), Texts{"2"});
    }
  }
}

TEST_F(Store, ReadOnlyTablesServeLookups) {
  writeBoth();
  fs::permissions(dir.path() / "QorUsb.db", fs::perms::owner_read);
  // Without write permission here SQLite cannot create a journal beside the table either. TempDir
  // restores the owner's rights before it deletes the directory.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_TRUE(open());
  EXPECT_EQ(typeTwo(), (Texts{"中", "和"}));
}

TEST_F(Store, BoundParametersCarryQuotesThatSplicedTextBreaksOn) {
  writeBoth();
  ASSERT_TRUE(open());
  auto& store = DatabaseManager::getInstance();
  const std::string prefix = "it's";
  EXPECT_EQ(store.excuteQueryCHS("SELECT HZ FROM cimb WHERE INSTR(HZ, '" + prefix + "') == 1"),
            Texts{});  // the quote ends the literal: the statement does not even prepare
  // INSTR gives 1 only for a match at the start, so this is a prefix search; weights 5 and 4 put
  // "it's" before "it's fine".
  EXPECT_EQ(store.excuteQueryCHS("SELECT HZ FROM cimb WHERE INSTR(HZ, ?1) == 1 ORDER BY PD DESC",
                                 {prefix}),
            (Texts{"it's", "it's fine"}));
  // Two statements in one text: the second never runs.
  EXPECT_EQ(store.excuteQueryCHS("SELECT HZ FROM zimb WHERE SRM = 2; DROP TABLE zimb"), Texts{});
  // Also shows that zimb outlived the DROP above.
  EXPECT_EQ(store.excuteQueryCHS("SELECT HZ FROM zimb WHERE SRM = ?1", {int64_t{2}}),
            (Texts{"中", "和"}));
}

TEST_F(Store, NullAndMalformedTextRowsAreLeftOut) {
  writeBoth();
  sqlite3* db;
  ASSERT_EQ(sqlite3_open((dir.path() / "QorUsb.db").c_str(), &db), SQLITE_OK);
  // zimb declares HZ NOT NULL, so the NULL row needs a table without constraints. E4 opens a
  // three-byte UTF-8 sequence but only one more byte follows, which makes the second row
  // malformed.
  sqlite3_exec(db,
               "CREATE TABLE loose(SRM, HZ); INSERT INTO loose VALUES (7, NULL), "
               "(7, CAST(x'E4B8' AS TEXT)), (7, '好')",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  ASSERT_TRUE(open());
  EXPECT_EQ(DatabaseManager::getInstance().excuteQueryCHS("SELECT HZ FROM loose WHERE SRM = 7"),
            Texts{"好"});
}

TEST_F(Store, RowToDictionaryKeepsColumnTypes) {
  sqlite3* db;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  sqlite3_stmt* statement;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT 2512 AS SRM, 1.5 AS w, '中' AS HZ, NULL AS n", -1,
                               &statement, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  DatabaseManager::Row row = DatabaseManager::stmt2Dict(statement);
  // std::get throws when the value has another type, so these lines check types as well as values.
  EXPECT_EQ(std::get<int32_t>(row["SRM"]), 2512);
  EXPECT_DOUBLE_EQ(std::get<double>(row["w"]), 1.5);
  EXPECT_EQ(std::get<std::string>(row["HZ"]), "中");
  EXPECT_EQ(std::get<std::string>(row["n"]), "");
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

}  // namespace
}  // namespace numberinput::testing
