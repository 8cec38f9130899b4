/*
 * Checks the database layer against real SQLite files in a temporary folder: opening, damaged
 * tables, endless queries, bound values and row decoding. The fixture writes one code table per
 * script, open() points the DatabaseManager singleton at that folder, and the tests look either at
 * query results or at what a fresh Engine shows for typed keys. Files must be written and damaged
 * before open(), whose result the checks then judge. The singleton outlives a test, so it is
 * closed after each one, and a changed time limit has to be put back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>

#include "tests/support/harness.h"

namespace numberinput::testing {
namespace {

namespace fs = std::filesystem;

using Texts = std::vector<std::string>;

class Store : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so the connections are closed while the folder still
  // exists.
  void TearDown() override { DatabaseManager::getInstance().closeDatabase(); }

  // True only when both editions open. With one of them broken it is false although the other one
  // serves lookups, so the damage test also asks for each edition by itself.
  bool open() {
    DirectoryBundle bundle(dir.path().string(), "org.numberinput.test");
    return DatabaseManager::getInstance().openDatabase(bundle);
  }
  // Called again at the start of each case in the loops below, which count on it to replace
  // whatever the case before left in the folder.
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
  // Results compare as ordered lists: 中 has to come before 和, though the query names no order.
  EXPECT_EQ(DatabaseManager::getInstance().excuteQueryCHS("SELECT HZ FROM zimb WHERE SRM = 2"),
            (Texts{"中", "和"}));
  EXPECT_EQ(DatabaseManager::getInstance().excuteQueryCHT("SELECT HZ FROM cimb WHERE SRM = 1234"),
            Texts{"國家"});
}

TEST_F(Store, EachEditionOpensOnItsOwnAndTheWarningNamesTheBrokenFile) {
  auto missing = [](const char* file) {
    return [file](const fs::path& d) { fs::remove(d / file); };
  };
  // Opening the stream truncates the file, so nothing of the table remains. SQLite expects its own
  // header at the start and answers "file is not a database".
  auto randomBytes = [](const char* file) {
    return [file](const fs::path& d) { std::ofstream(d / file) << std::string(4096, '\x5a'); };
  };
  // 100 bytes is the length of SQLite's file header, so the header stays and everything after it
  // is gone.
  auto truncated = [](const char* file) {
    return [file](const fs::path& d) { fs::resize_file(d / file, 100); };
  };
  // A sound database without the expected tables. The old file is removed first, as sqlite3_open
  // would otherwise open it and only add a table to it.
  auto wrongSchema = [](const char* file) {
    return [file](const fs::path& d) {
      fs::remove(d / file);
      sqlite3* db;
      sqlite3_open((d / file).c_str(), &db);
      sqlite3_exec(db, "CREATE TABLE other(x)", nullptr, nullptr, nullptr);
      sqlite3_close(db);
    };
  };
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
    // Text expected somewhere in the log. It is the same for every missing file, so only the
    // warning tells which one is gone.
    const char* logged;
    bool simplifiedOpen;
    bool traditionalOpen;
    std::vector<std::string> warned;  // parts of the one warning line
  } cases[] = {
      {"simplified missing",
       missing("QorUsb.db"),
       "!!!!",
       false,
       true,
       {"QorUsb.db is missing", "simplified script offers only the typed digits",
        "traditional script still works"}},
      {"traditional missing",
       missing("Qor_CHT.dat"),
       "!!!!",
       true,
       false,
       {"Qor_CHT.dat is missing", "traditional script offers only the typed digits",
        "simplified script still works"}},
      {"simplified random bytes",
       randomBytes("QorUsb.db"),
       "Failed to open database: file is not a database",
       false,
       true,
       {"QorUsb.db cannot be used (file is not a database)", "traditional script still works"}},
      {"simplified truncated",
       truncated("QorUsb.db"),
       "Failed to open database:",
       false,
       true,
       {"QorUsb.db cannot be used", "traditional script still works"}},
      {"traditional wrong schema",
       wrongSchema("Qor_CHT.dat"),
       "Failed to open database: no such table: zimb",
       true,
       false,
       {"Qor_CHT.dat cannot be used (no such table: zimb)", "simplified script still works"}},
      {"both missing",
       [](const fs::path& d) {
         fs::remove(d / "QorUsb.db");
         fs::remove(d / "Qor_CHT.dat");
       },
       "!!!!",
       false,
       false,
       {"code tables missing", "codes offer only their digits"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBoth();
    c.damage(dir.path());
    // Has to exist before open(), whose log line it is to catch.
    LogCapture log;
    EXPECT_FALSE(open());
    EXPECT_TRUE(log.containsText(c.logged)) << (log.lines.empty() ? "" : log.lines.front());
    auto& store = DatabaseManager::getInstance();
    EXPECT_EQ(store.isSimplifiedOpen(), c.simplifiedOpen);
    EXPECT_EQ(store.isTraditionalOpen(), c.traditionalOpen);
    for (const std::string& part : c.warned)
      EXPECT_NE(store.tablesWarning().find(part), std::string::npos) << store.tablesWarning();
    // Each script works exactly when its own file is sound.
    Engine simplified;
    simplified.type("2");
    EXPECT_EQ(simplified.shown(), c.simplifiedOpen ? (Texts{"中", "和"}) : Texts{"2"});
    Engine traditional;
    // The script is switched and the engine restarted before the key is typed, so that 2 is looked
    // up in the traditional table, where it gives 中 alone.
    traditional.set("switchSimplified", "繁體");
    traditional.restart();
    traditional.type("2");
    EXPECT_EQ(traditional.shown(), c.traditionalOpen ? Texts{"中"} : Texts{"2"});
  }
  // The last case removed both files. A successful open has to clear the warning it left.
  writeBoth();
  EXPECT_TRUE(open());
  EXPECT_EQ(DatabaseManager::getInstance().tablesWarning(), "");
}

TEST_F(Store, ALookupThatNeverEndsIsStoppedAndOffersTheTypedDigits) {
  // The two views run on in different ways. In the first, SRM starts at 11 and grows, so no row
  // equals 2 and a single step never returns. In the second every row matches, so each step
  // returns and the rows never end. The time limit has to cover both.
  struct Case {
    const char* name;
    const char* view;  // what stands in for zimb
  } cases[] = {
      {"recursive view",
       "CREATE VIEW zimb AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
       "SELECT n + 10 AS SRM, 'x' AS HZ FROM r"},
      {"endless rows that match",
       "CREATE VIEW zimb AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
       "SELECT 2 AS SRM, 'x' AS HZ FROM r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBoth();
    sqlite3* db;
    ASSERT_EQ(sqlite3_open((dir.path() / "QorUsb.db").c_str(), &db), SQLITE_OK);
    // A view cannot take the name of an existing table, so zimb goes first.
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE zimb", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, c.view, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    auto& store = DatabaseManager::getInstance();
    store.setStatementTimeLimit(std::chrono::milliseconds(100));
    LogCapture log;
    // Opening still succeeds, as zimb can be found by name; only the lookup runs into the limit.
    ASSERT_TRUE(open());
    Engine e;
    e.type("2");
    EXPECT_EQ(e.shown(), Texts{"2"});
    EXPECT_TRUE(log.containsText("query failed: interrupted"));
    EXPECT_TRUE(log.containsText("QorUsb.db: a lookup ran longer than 100 ms and was stopped"));
    // Words still come from the same table; the next key is served as well.
    e.type(".");
    EXPECT_EQ(e.shown(), Texts{"2"});
    // The view replaced zimb alone. Finding the words shows that the connection still answers
    // after an interrupted statement.
    e.type("<BS>251251.");
    EXPECT_EQ(e.shown(), (Texts{"中国", "中间"}));
    store.setStatementTimeLimit(DatabaseManager::kDefaultStatementTimeLimit);
  }
}

TEST_F(Store, ReadOnlyTablesServeLookups) {
  writeBoth();
  fs::permissions(dir.path() / "QorUsb.db", fs::perms::owner_read);
  // Without write permission here SQLite cannot create a journal beside the table, so lookups have
  // to do without one.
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
  // INSTR gives 1 when the entry starts with the prefix. Bound as ?1, the quote is plain data.
  EXPECT_EQ(store.excuteQueryCHS("SELECT HZ FROM cimb WHERE INSTR(HZ, ?1) == 1 ORDER BY PD DESC",
                                 {prefix}),
            (Texts{"it's", "it's fine"}));
  // Two statements in one text: the second never runs.
  EXPECT_EQ(store.excuteQueryCHS("SELECT HZ FROM zimb WHERE SRM = 2; DROP TABLE zimb"), Texts{});
  // Finds rows only if the DROP above did not run.
  EXPECT_EQ(store.excuteQueryCHS("SELECT HZ FROM zimb WHERE SRM = ?1", {int64_t{2}}),
            (Texts{"中", "和"}));
}

TEST_F(Store, NullAndMalformedTextRowsAreLeftOut) {
  writeBoth();
  sqlite3* db;
  ASSERT_EQ(sqlite3_open((dir.path() / "QorUsb.db").c_str(), &db), SQLITE_OK);
  // The columns have no type, and the cast does not check the bytes: E4 B8 is 中 (E4 B8 AD) without
  // its last byte. 好 comes after both bad rows, so they must be skipped and not end the result.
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
  // Reads the row the statement stands on, so the step before it must have returned SQLITE_ROW.
  DatabaseManager::Row row = DatabaseManager::stmt2Dict(statement);
  EXPECT_EQ(std::get<int32_t>(row["SRM"]), 2512);
  EXPECT_DOUBLE_EQ(std::get<double>(row["w"]), 1.5);
  EXPECT_EQ(std::get<std::string>(row["HZ"]), "中");
  // NULL becomes an empty string, so a caller cannot tell the two apart.
  EXPECT_EQ(std::get<std::string>(row["n"]), "");
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

}  // namespace
}  // namespace numberinput::testing
