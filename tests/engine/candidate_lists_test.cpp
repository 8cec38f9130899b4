// A code's candidates read from the table's packed list must show exactly what reading its rows
// shows, whatever the settings and keys; a list that cannot be trusted is never used. And the
// pages built one at a time, as they are shown, are the pages of the whole list.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "store/learning/learned_store.h"
#include "tests/support/harness.h"

namespace numberinput::testing {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

void exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
      << sql << ": " << (message ? message : "");
}

// Gives a fixture table the packed lists, each code's rows in the order of the engine's own
// lookup, as the generator derives them.
void addLists(const fs::path& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  for (std::string table : {"zimb", "cimb"}) {
    exec(db, "CREATE TABLE " + table + "_lists(SRM INTEGER PRIMARY KEY, HZ BLOB NOT NULL)");
    sqlite3_stmt* codes = nullptr;
    sqlite3_stmt* rows = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, ("SELECT DISTINCT SRM FROM " + table).c_str(), -1, &codes, nullptr);
    sqlite3_prepare_v2(db, ("SELECT HZ FROM " + table + " WHERE SRM = ?1").c_str(), -1, &rows,
                       nullptr);
    sqlite3_prepare_v2(db, ("INSERT INTO " + table + "_lists VALUES (?1, ?2)").c_str(), -1, &insert,
                       nullptr);
    while (sqlite3_step(codes) == SQLITE_ROW) {
      std::string packed;
      sqlite3_bind_int64(rows, 1, sqlite3_column_int64(codes, 0));
      while (sqlite3_step(rows) == SQLITE_ROW) {
        packed.append(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)),
                      static_cast<size_t>(sqlite3_column_bytes(rows, 0)));
        packed.push_back('\0');
      }
      sqlite3_reset(rows);
      sqlite3_bind_int64(insert, 1, sqlite3_column_int64(codes, 0));
      sqlite3_bind_blob(insert, 2, packed.data(), static_cast<int>(packed.size()),
                        SQLITE_TRANSIENT);
      EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(codes);
    sqlite3_finalize(rows);
    sqlite3_finalize(insert);
  }
  sqlite3_close(db);
}

// The usual fixture and more: a code with a numeral and a duplicate among its rows, words wide
// enough to end a horizontal page early, and more than two pages of words.
Edition listFixture() {
  Edition e = simplifiedFixture();
  e.characters.push_back({12, "二", 900});
  e.characters.push_back({12, "十", 800});
  e.characters.push_back({12, "壹拾贰", 700});
  e.characters.push_back({12, "十", 600});
  e.characters.push_back({12, "丁", 500});
  const char* words[] = {"中华人民共和国", "中国人", "中央", "中间",   "中午", "中文", "中心",
                         "中学",           "中等",   "中外", "中秋节", "中华", "中原", "中医",
                         "中东",           "中山",   "中止", "中立",   "中将", "中指", "中游"};
  for (const char* w : words) e.words.push_back({25, w, 1});
  return e;
}

// What a user sees and gets from a script: the panel after every key, the text committed,
// and at the end the whole list in pages.
struct Seen {
  std::vector<Texts> panels;
  Texts committed;
  std::vector<Page> pages;
  uint64_t pageCount = 0;
  bool operator==(const Seen& other) const {
    return panels == other.panels && committed == other.committed && pages == other.pages &&
           pageCount == other.pageCount;
  }
};

struct Setting {
  const char* key;
  const char* value;
};

class CandidateLists : public ::testing::Test {
 protected:
  TempDir data;
  FixtureTables tables{listFixture(), traditionalFixture()};
  // Every engine of a test learns into the same store, as a host's contexts do.
  Services services{ServicePaths::in(data.path().string())};
};

TEST_F(CandidateLists, ShowTheSameAsTheRowsWithEverySetting) {
  struct Case {
    const char* name;
    std::vector<Setting> settings;
    std::string script;
  };
  const Case cases[] = {
      {"characters, first page, commit", {}, "2512 "},
      {"paging forward past the end and back", {}, "4====-,2"},
      {"word mode, three pages", {}, "25.==-,3"},
      {"horizontal panel, wide words", {{"switchHorizontal", "横排"}}, "25.=,1"},
      {"unknown orientation", {{"switchHorizontal", "斜排"}}, "25.=="},
      {"numerals in front, a numeral and a duplicate among the rows",
       {{"autoChineseDigits", "1"}},
       "12=-,3"},
      {"numerals on a horizontal panel",
       {{"autoChineseDigits", "1"}, {"switchHorizontal", "横排"}},
       "12 4="},
      {"a code without rows offers its digits", {}, "7"},
      {"a code without rows, numerals on", {{"autoChineseDigits", "1"}}, "77"},
      {"backspace looks up the shorter code", {}, "2512\b\b"},
      {"associations after the commit", {{"autoComplete", "1"}}, "2512 ,1"},
      {"traditional script", {{"switchSimplified", "繁體"}}, "2512 "},
      // The second run of a case with learning on sees what the first one chose.
      {"learning: chosen entries move forward",
       {{"learning", "1"}, {"autoChineseDigits", "1"}},
       "4,5 4,5 12,4 12,5 25.,3 25."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One key at a time, "\b" standing for Backspace.
    auto run = [&] {
      Engine e(services);
      for (const Setting& s : c.settings) e.set(s.key, s.value);
      e.restart();
      Seen seen;
      for (char key : c.script) {
        e.type(key == '\b' ? std::string("<BS>") : std::string(1, key));
        seen.panels.push_back(e.shown());
      }
      seen.committed = e.client.inserted;
      seen.pages = e.c().candidates();
      seen.pageCount = e.c().maxPage();
      return seen;
    };
    services.learned.clear();
    Seen fromRows = run();
    Seen fromRowsAgain = run();
    addLists(tables.dir() / "QorUsb.db");
    addLists(tables.dir() / "Qor_CHT.dat");
    openTablesIn(tables.dir());
    services.learned.clear();
    Seen fromLists = run();
    Seen fromListsAgain = run();
    EXPECT_TRUE(fromLists == fromRows);
    EXPECT_TRUE(fromListsAgain == fromRowsAgain);
    EXPECT_EQ(fromLists.panels, fromRows.panels);
    EXPECT_EQ(fromLists.committed, fromRows.committed);
    // Back to a table without lists for the next case.
    for (const char* file : {"QorUsb.db", "Qor_CHT.dat"}) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open((tables.dir() / file).c_str(), &db), SQLITE_OK);
      exec(db, "DROP TABLE zimb_lists; DROP TABLE cimb_lists");
      sqlite3_close(db);
    }
    openTablesIn(tables.dir());
  }
}

// The lists are read when present and filled; an emptied list table (what an edit of the rows
// leaves) sends the engine back to the rows. Entries that are not UTF-8 are left out, as rows
// are, and a last entry without its NUL still counts.
TEST_F(CandidateLists, AreUsedOnlyWhenFilledAndTheirBadEntriesAreLeftOut) {
  const fs::path file = tables.dir() / "QorUsb.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  exec(db,
       "CREATE TABLE zimb_lists(SRM INTEGER PRIMARY KEY, HZ BLOB NOT NULL);"
       "CREATE TABLE cimb_lists(SRM INTEGER PRIMARY KEY, HZ BLOB NOT NULL);"
       // 2512: a list unlike its rows (中 申), so the test sees which was read.
       "INSERT INTO zimb_lists VALUES (2512, CAST('甲' AS BLOB) || x'00' || x'FF00' || "
       "CAST('乙' AS BLOB) || x'00' || x'E4B8' || x'00' || CAST('丙' AS BLOB));"
       "INSERT INTO zimb_lists VALUES (1, x'');");
  openTablesIn(tables.dir());
  struct Case {
    std::string script;
    Texts shown;
  };
  const Case withLists[] = {
      {"2512", {"甲", "乙", "丙"}},
      // An empty list: the code has no candidates, so it offers its digits.
      {"1", {"1"}},
      // A code the lists lack has no rows either: its digits.
      {"3", {"3"}},
  };
  for (const Case& c : withLists) {
    SCOPED_TRACE(c.script);
    Engine e;
    e.type(c.script);
    EXPECT_EQ(e.shown(), c.shown);
  }
  exec(db, "DELETE FROM zimb_lists");
  sqlite3_close(db);
  openTablesIn(tables.dir());
  for (const Case& c : {Case{"2512", {"中", "申"}}, Case{"3", {"行{xing}", "人"}}}) {
    SCOPED_TRACE(c.script);
    Engine e;
    e.type(c.script);
    EXPECT_EQ(e.shown(), c.shown);
  }
}

// A list is found by its code, whether the code is the table's row id (as the generator makes
// it) or a column of its own in a hand-made table whose row ids say nothing; and a code the
// lists lack, between two that they hold, changes neither.
TEST_F(CandidateLists, AreFoundByTheirCodeWhateverTheRowIds) {
  const fs::path file = tables.dir() / "QorUsb.db";
  struct Layout {
    const char* name;
    const char* schema;
  };
  const Layout layouts[] = {
      {"code as row id", "CREATE TABLE zimb_lists(SRM INTEGER PRIMARY KEY, HZ BLOB NOT NULL)"},
      {"code beside the row id", "CREATE TABLE zimb_lists(SRM INTEGER, HZ BLOB NOT NULL)"},
      {"code in a key of two",
       "CREATE TABLE zimb_lists(SRM INTEGER, N INTEGER, HZ BLOB NOT NULL, "
       "PRIMARY KEY (SRM, N))"},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    exec(db, "DROP TABLE IF EXISTS zimb_lists");
    exec(db, layout.schema);
    // Row 2512 holds the list of code 1 where the code is a column of its own.
    const bool ownColumn = std::string(layout.name) != "code as row id";
    exec(db, std::string("INSERT INTO zimb_lists(rowid, SRM, HZ) VALUES (") +
                 (ownColumn ? "2512, 1" : "1, 1") + ", CAST('乙' AS BLOB) || x'00')");
    exec(db, std::string("INSERT INTO zimb_lists(rowid, SRM, HZ) VALUES (") +
                 (ownColumn ? "1, 2512" : "2512, 2512") + ", CAST('甲' AS BLOB) || x'00')");
    sqlite3_close(db);
    openTablesIn(tables.dir());
    const std::pair<const char*, Texts> cases[] = {
        {"2512", {"甲"}}, {"3", {"3"}}, {"1", {"乙"}}, {"4", {"4"}}, {"2512", {"甲"}}};
    for (const auto& [script, shown] : cases) {
      SCOPED_TRACE(script);
      Engine e;
      e.type(script);
      EXPECT_EQ(e.shown(), shown);
    }
  }
}

// Pages built one by one as "=" asks for them equal the pages of the list divided at once.
TEST(CandidatePagesByPage, EqualTheWholeListDividedAtOnce) {
  Texts mixed;
  const char* entries[] = {"中", "中华人民共和国", "中国",  "𠀀𠀁", "一二三四五六", "人",
                           "",   "it's",           "中国人"};
  for (int i = 0; i < 60; ++i) mixed.push_back(entries[(i * 7) % 9]);
  for (bool vertical : {true, false}) {
    for (size_t perPage : {size_t{1}, size_t{4}, size_t{9}}) {
      SCOPED_TRACE(std::string(vertical ? "vertical " : "horizontal ") + std::to_string(perPage));
      CandidatePages whole;
      whole.start(vertical, perPage);
      whole.setRest(mixed);
      whole.setFront({"123", "一百二十三"}, {"人"});
      const std::vector<Page> expected = whole.pages();

      std::string packed;
      for (const std::string& entry : mixed) packed += entry + '\0';
      CandidatePages byPage;
      byPage.start(vertical, perPage);
      byPage.setPacked(packed);
      byPage.setFront({"123", "一百二十三"}, {"人"});
      std::vector<Page> pages;
      for (size_t n = 0; const Page* page = byPage.page(n); ++n) pages.push_back(*page);
      EXPECT_EQ(pages, expected);
      EXPECT_EQ(byPage.pageCount(), expected.size());
      // Every entry once, the excluded one nowhere.
      size_t total = 0;
      for (const Page& page : expected) {
        total += page.size();
        EXPECT_EQ(std::count(page.begin(), page.end(), "人"), 0);
      }
      EXPECT_EQ(total, 2 + mixed.size() - std::count(mixed.begin(), mixed.end(), "人"));
    }
  }
}

// Learning asks whether a list holds an entry: whole entries only, never a part of one.
TEST(CandidatePagesByPage, HoldWholeEntriesOnly) {
  struct Case {
    std::string packed;
    const char* text;
    bool held;
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {"中\0中国\0人民\0"s, "中", true},   {"中\0中国\0人民\0"s, "中国", true},
      {"中\0中国\0人民\0"s, "人民", true}, {"中\0中国\0人民\0"s, "国", false},
      {"中\0中国\0人民\0"s, "人", false},  {"中\0中国\0人民\0"s, "中国人", false},
      {"中国\0人民"s, "人民", true},       {"中国\0人民"s, "民", false},
      {"中国人\0中国\0"s, "中国", true},   {""s, "中", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CandidatePages pages;
    pages.start(true, 9);
    pages.setPacked(c.packed);
    EXPECT_EQ(pages.holdsInRest(c.text), c.held);
  }
}

}  // namespace
}  // namespace numberinput::testing
