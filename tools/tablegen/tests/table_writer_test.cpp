/*
 * Writes small code tables into a scratch folder, then opens the resulting SQLite file directly
 * and checks what a reader would find. Rows go in through writeCodeTables; lookup reads the plain
 * tables, packedList the packed copies of the same lists, and column any other query. The central
 * rule is that a packed list equals the plain lookup of its code, order included, until the rows
 * are edited. The last test covers failures, which must leave the folder as it was.
 */
#include "tools/tablegen/table_writer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tools/tablegen/tests/scratch_folder.h"

namespace numberinput::tablegen {
namespace {

namespace fs = std::filesystem;

class TableWriterTest : public InScratchFolder {
 protected:
  // Directory iteration has no fixed order, so the tests compare the result only where a single
  // file is expected.
  std::vector<std::string> filesInDir() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
};

// Rows of one code exactly as the engine reads them: no ORDER BY.
std::vector<std::string> lookup(sqlite3* db, const std::string& table, int64_t code) {
  sqlite3_stmt* statement = nullptr;
  // A table name cannot be a bound parameter in SQLite, so it is joined into the text.
  const std::string sql = "SELECT HZ FROM " + table + " WHERE SRM = " + std::to_string(code);
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK);
  std::vector<std::string> out;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    // SQLite's text pointer lasts only until the next step or finalize; emplace_back copies it in
    // time.
    out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
  }
  sqlite3_finalize(statement);
  return out;
}

// SQLite converts numbers to text here, so integer columns compare as strings such as "900". The
// index is zero-based: 3 picks the description in an EXPLAIN QUERY PLAN row.
std::vector<std::string> column(sqlite3* db, const char* sql, int index = 0) {
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sql;
  std::vector<std::string> out;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(statement, index);
    // A NULL column becomes an empty string, since a std::string cannot be built from a null
    // pointer.
    out.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  sqlite3_finalize(statement);
  return out;
}

TEST_F(TableWriterTest, WritesSchemaIndexesAndRowsInStorageOrder) {
  // Code 12 in text order would read 一 丁 十; the lookup must give the
  // order the rows were inserted in.
  const std::vector<Row> characters = {{2, "乙", 9, 5},
                                       {12, "十", 900, 30},
                                       {12, "丁", 800, 40},
                                       {12, "一", 1, 0},
                                       {121, "干", 70, 7}};
  // These rise by code but not by text: 人民 (3123) comes before 中国 (251251). The writer has to
  // rearrange them for the rowid check below to pass.
  const std::vector<Row> words = {
      {2512, "中华", 300}, {3123, "人民", 600}, {251251, "中国", 500}, {251251, "中央", 80}};
  const fs::path path = dir_ / "QorUsb.db";
  writeCodeTables(path.string(), characters, words);

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  EXPECT_EQ(lookup(db, "zimb", 12), (std::vector<std::string>{"十", "丁", "一"}));
  EXPECT_EQ(lookup(db, "cimb", 251251), (std::vector<std::string>{"中国", "中央"}));
  EXPECT_TRUE(lookup(db, "zimb", 3).empty());
  EXPECT_EQ(column(db, "SELECT PD FROM zimb WHERE SRM = 12"),
            (std::vector<std::string>{"900", "800", "1"}));
  // The weights do not fall along with PD: 丁 weighs 40 but follows 十 with 30. WT is stored beside
  // the order and does not decide it.
  EXPECT_EQ(column(db, "SELECT WT FROM zimb WHERE SRM = 12"),
            (std::vector<std::string>{"30", "40", "0"}));
  EXPECT_EQ(column(db, "SELECT typeof(SRM) FROM zimb LIMIT 1"),
            std::vector<std::string>{"integer"});

  EXPECT_EQ(column(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
            (std::vector<std::string>{"cimb", "cimb_lists", "cimb_wildcards", "zimb", "zimb_lists",
                                      "zimb_wildcards"}));
  EXPECT_EQ(column(db,
                   "SELECT name || ':' || tbl_name FROM sqlite_master WHERE type = 'index' "
                   "ORDER BY name"),
            (std::vector<std::string>{"cimb_hz:cimb", "cimb_srm:cimb", "zimb_srm:zimb"}));
  // The quotes around notnull are needed because NOTNULL is also an SQL operator.
  EXPECT_EQ(
      column(db, "SELECT name || ' ' || type || ' ' || \"notnull\" FROM pragma_table_info('zimb')"),
      (std::vector<std::string>{"SRM INTEGER 1", "HZ TEXT 1", "PD INTEGER 1", "WT INTEGER 1"}));
  EXPECT_EQ(
      column(db, "SELECT name || ' ' || type || ' ' || \"notnull\" FROM pragma_table_info('cimb')"),
      (std::vector<std::string>{"SRM INTEGER 1", "HZ TEXT 1", "PD INTEGER 1"}));
  // Words stand in text order, so the words that begin with a text are one run of rows, met
  // by the association range in table order; the code lookup still reads most frequent first.
  EXPECT_EQ(column(db, "SELECT HZ FROM cimb ORDER BY rowid"),
            (std::vector<std::string>{"中华", "中国", "中央", "人民"}));
  // The byte FF never occurs in UTF-8, so '中' followed by it sorts after every text that begins
  // with 中, which closes the range.
  const auto associations =
      column(db,
             "EXPLAIN QUERY PLAN SELECT DISTINCT(HZ) FROM cimb WHERE HZ >= "
             "'中' AND HZ < '中' || x'FF' AND LENGTH(HZ) > 1 ORDER BY PD DESC",
             3);
  ASSERT_FALSE(associations.empty());
  // Only the first step is checked, as DISTINCT and ORDER BY may add steps of their own. A
  // covering index answers the query without visiting the table's rows.
  EXPECT_NE(associations[0].find("COVERING INDEX cimb_hz"), std::string::npos) << associations[0];
  // The engine's lookup goes through the index, not a scan.
  const auto plan = column(db, "EXPLAIN QUERY PLAN SELECT HZ FROM zimb WHERE SRM = 12", 3);
  // A single step also means that no separate sort is made.
  ASSERT_EQ(plan.size(), 1u);
  EXPECT_NE(plan[0].find("zimb_srm"), std::string::npos) << plan[0];
  sqlite3_close(db);

  // The exact match shows that no temporary or journal file stays behind.
  EXPECT_EQ(filesInDir(), std::vector<std::string>{"QorUsb.db"});
}

// A code's packed list, split at its NUL bytes; nullopt when the code has no list row.
std::optional<std::vector<std::string>> packedList(sqlite3* db, const std::string& table,
                                                   int64_t code, const std::string& column = "HZ") {
  sqlite3_stmt* statement = nullptr;
  const std::string sql = "SELECT " + column + " FROM " + table + "_lists WHERE SRM = ?1";
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK);
  sqlite3_bind_int64(statement, 1, code);
  std::optional<std::vector<std::string>> out;
  if (sqlite3_step(statement) == SQLITE_ROW) {
    const char* data = static_cast<const char*>(sqlite3_column_blob(statement, 0));
    // SQLite returns a null pointer for a zero-length blob. The explicit length keeps the NUL
    // bytes, at which a plain C string would stop.
    std::string packed(data ? data : "", static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
    out.emplace();
    // For 十, 丁, 一 at three bytes each, the NULs are at 3, 7 and 11; start goes 0, 4, 8 and ends at
    // 12, the size. Two NULs in a row give an empty entry.
    for (size_t start = 0, end; start < packed.size(); start = end + 1) {
      end = packed.find('\0', start);
      EXPECT_NE(end, std::string::npos) << "the last entry has no terminating NUL";
      if (end == std::string::npos) break;
      out->push_back(packed.substr(start, end - start));
    }
  }
  sqlite3_finalize(statement);
  return out;
}

TEST_F(TableWriterTest, ListsHoldEachCodesLookupAndEmptyWhenTheRowsChange) {
  // Text order and weight order disagree, and one code has a single row: the list must follow
  // the lookup's order, not either of them.
  const std::vector<Row> characters = {
      {12, "十", 900, 30}, {12, "丁", 800, 40}, {12, "一", 1, 0}, {121, "干", 70, 7}};
  const std::vector<Row> words = {{3123, "人民", 6}, {251251, "中国", 500}, {251251, "中央", 80}};
  const fs::path path = dir_ / "QorUsb.db";
  writeCodeTables(path.string(), characters, words);

  sqlite3* db = nullptr;
  // Opened for writing because the edits below go through this connection.
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  struct Case {
    const char* table;
    int64_t code;
  };
  for (const Case& c :
       {Case{"zimb", 12}, Case{"zimb", 121}, Case{"cimb", 251251}, Case{"cimb", 3123}}) {
    EXPECT_EQ(packedList(db, c.table, c.code), lookup(db, c.table, c.code)) << c.code;
  }
  // Codes without rows have no list row either: an empty list is told apart from no list.
  EXPECT_EQ(packedList(db, "zimb", 1), std::nullopt);
  // One row for each distinct character code, 12 and 121, however many characters share it.
  EXPECT_EQ(column(db, "SELECT COUNT(*) FROM zimb_lists"), std::vector<std::string>{"2"});
  // 121 is the one character code of three strokes: pattern 666 only.
  EXPECT_EQ(column(db, "SELECT SRM FROM zimb_wildcards"), std::vector<std::string>{"666"});
  const std::string patternsOfWords = column(db, "SELECT COUNT(*) FROM cimb_wildcards")[0];
  // The counts match choosing three or more strokes to replace by 6. Four strokes give 4 + 1 = 5;
  // six give 20 + 15 + 6 + 1 = 42. The two-stroke code 12 therefore has no pattern.
  EXPECT_EQ(patternsOfWords, "47");  // 3123: 5 patterns; 251251: 42

  // Someone edits the rows with sqlite3: the lists can no longer be trusted and are emptied,
  // each table's own only.
  char* message = nullptr;
  // This is plain SQL on a connection the writer knows nothing of, so the emptying has to be built
  // into the database itself.
  ASSERT_EQ(
      sqlite3_exec(db, "UPDATE zimb SET HZ = '七' WHERE HZ = '一'", nullptr, nullptr, &message),
      SQLITE_OK)
      << (message ? message : "");
  EXPECT_EQ(column(db, "SELECT COUNT(*) FROM zimb_lists"), std::vector<std::string>{"0"});
  EXPECT_EQ(column(db, "SELECT COUNT(*) FROM zimb_wildcards"), std::vector<std::string>{"0"});
  EXPECT_EQ(column(db, "SELECT COUNT(*) FROM cimb_lists"), std::vector<std::string>{"2"});
  EXPECT_EQ(column(db, "SELECT COUNT(*) FROM cimb_wildcards"),
            std::vector<std::string>{patternsOfWords});
  // The order matters: the DELETE finds only the row that the INSERT before it added.
  for (const char* edit :
       {"INSERT INTO cimb(SRM, HZ, PD) VALUES (1, '一', 1)", "DELETE FROM cimb WHERE HZ = '一'"}) {
    // The previous edit has already emptied the lists, so a row is planted each time to give the
    // next edit something to clear. Its blob x'00' is one empty entry.
    ASSERT_EQ(
        sqlite3_exec(db, "INSERT INTO cimb_lists VALUES (7, x'00')", nullptr, nullptr, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, edit, nullptr, nullptr, nullptr), SQLITE_OK) << edit;
    EXPECT_EQ(column(db, "SELECT COUNT(*) FROM cimb_lists"), std::vector<std::string>{"0"}) << edit;
    EXPECT_EQ(column(db, "SELECT COUNT(*) FROM cimb_wildcards"), std::vector<std::string>{"0"})
        << edit;
  }
  sqlite3_close(db);
}

TEST_F(TableWriterTest, CharacterListsCarryEachEntrysFullCodeInTheSameOrder) {
  std::vector<Row> characters = {
      {12, "十", 900, 30}, {12, "丁", 800, 40}, {12, "一", 1, 0}, {121, "干", 70, 7}};
  // The codes are set after construction because the initializers above stop at the weight.
  characters[0].code = "12";
  characters[1].code = "1212";
  characters[3].code = "1211";  // 一 (characters[2]) has none: an empty code, no hint
  const fs::path path = dir_ / "QorUsb.db";
  writeCodeTables(path.string(), characters, {{251251, "中国", 500}});
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  EXPECT_EQ(packedList(db, "zimb", 12), (std::vector<std::string>{"十", "丁", "一"}));
  // Entry n of CODES belongs to entry n of HZ, so 一 must keep its place with an empty string;
  // dropping it would shift any code after it onto the wrong character.
  EXPECT_EQ(packedList(db, "zimb", 12, "CODES"), (std::vector<std::string>{"12", "1212", ""}));
  EXPECT_EQ(packedList(db, "zimb", 121, "CODES"), (std::vector<std::string>{"1211"}));
  sqlite3_close(db);
}

TEST_F(TableWriterTest, FailureLeavesThePreviousFileAndNoPartialOne) {
  const fs::path path = dir_ / "Qor_CHT.dat";
  { std::ofstream(path) << "previous"; }
  // Code 12 stands before 2, while the writer requires rising codes, compared as numbers; it
  // reports the breach as a logic_error.
  const std::vector<Row> unordered = {{12, "十", 1}, {2, "乙", 9}};
  EXPECT_THROW(writeCodeTables(path.string(), unordered, {}), std::logic_error);
  // The old name alone shows that no half-written file remains; the content is checked separately
  // below.
  EXPECT_EQ(filesInDir(), std::vector<std::string>{"Qor_CHT.dat"});
  std::ifstream in(path);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "previous");

  // The writer does not create the parent folder. Both row lists are empty, so the path is the
  // only possible cause of the WriteError.
  EXPECT_THROW(writeCodeTables((dir_ / "missing" / "QorUsb.db").string(), {}, {}), WriteError);
}

}  // namespace
}  // namespace numberinput::tablegen
