// The wildcard stroke "6": any one stroke, anywhere in a code, several times.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "store/wildcard_lookup.h"
#include "tests/support/harness.h"
#include "tools/tablegen/table_writer.h"

namespace numberinput::testing {
namespace {

using Texts = std::vector<std::string>;

// Codes 2112 to 2512 differ in their second stroke. Rows are stored in this order; 戊 is
// stored after 丁 although it is more frequent, so its code's order must win over frequency.
Edition wildcardEdition() {
  Edition e;
  e.characters = {
      {2112, "甲", 100}, {2112, "乙", 20}, {2212, "丙", 300},  {2312, "丁", 50},
      {2312, "戊", 60},  {2412, "己", 50}, {2512, "庚", 400},  {2512, "甲", 10},   // 甲 again
      {1112, "一", 5},   {2, "中", 900},   {21121, "辛", 999}, {2712, "七", 999},  // no stroke 7
  };
  // Forty characters under each of 11111 to 11115, less frequent the later they come.
  int n = 0;
  for (int last = 1; last <= 5; ++last) {
    for (int i = 0; i < 40; ++i, ++n) {
      e.characters.push_back({11110 + last, "字" + std::to_string(n), 10000 - n});
    }
  }
  e.words = {{2112, "甲乙", 5}, {2212, "丙丁", 7}, {251251, "中国", 1000}, {351251, "人国", 3}};
  return e;
}

Edition traditionalEdition() {
  Edition e;
  e.characters = {{2112, "甲", 1}, {2512, "庚", 2}};
  return e;
}

class Wildcard : public ::testing::Test {
 protected:
  FixtureTables tables{wildcardEdition(), traditionalEdition()};
  WildcardLookup wildcards;  // indexes of the test's own
};

TEST_F(Wildcard, PositionsAndCounts) {
  const Texts all4 = {"庚", "丙", "甲", "丁", "戊", "己", "乙"};
  struct Case {
    const char* keys;
    Texts shown;
  } cases[] = {
      {"2612", all4},                                              // one in the middle
      {"6612", {"庚", "丙", "甲", "丁", "戊", "己", "乙", "一"}},  // two at the start
      {"2616", all4},                                              // two apart
      {"2666", all4},                                              // three at the end
      {"6", {"中"}},                                               // a code of one stroke
      {"2661", {"2661"}},           // nothing matches: the digits, as for any code without rows
      {"2766", {"七"}},             // a typed 7 is a 7; a wildcard never is one (2666 above)
      {"26126", {"辛"}},            // the five-stroke code only
      {"2612.", {"丙丁", "甲乙"}},  // words
      {"666666.", {"中国", "人国"}},
      {"666666", {"666666"}},  // no six-stroke character in this table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Engine e;
    e.type(c.keys);
    EXPECT_EQ(e.shown(), c.shown);
    std::string digits = std::string(c.keys).substr(0, std::string(c.keys).find('.'));
    EXPECT_EQ(e.client.markedText, digits);  // the marked text stays the digits typed
  }
}

TEST_F(Wildcard, BoundedAndPagedLikeAnyList) {
  Engine e;
  e.type("11116");
  ASSERT_EQ(e.c().candidates().size(), 10u);  // 90 of the 200 rows, nine a page
  EXPECT_EQ(e.shown().front(), "字0");
  e.type("=========");
  EXPECT_EQ(e.c().pageNumber(), 9u);
  EXPECT_EQ(e.shown().back(), "字89");
  e.type(",9");
  EXPECT_EQ(e.client.inserted, Texts{"字89"});
}

TEST_F(Wildcard, EveryCodeAndIndexGiveTheSameList) {
  for (const char* code : {"6", "66", "2612", "6612", "2616", "6666", "11116", "11166", "61116",
                           "666666", "2661", "26126"}) {
    for (bool words : {false, true}) {
      SCOPED_TRACE(std::string(code) + (words ? " words" : " characters"));
      auto each = wildcards.lookup(true, words, code, WildcardLookup::Method::kEachCode);
      auto index = wildcards.lookup(true, words, code, WildcardLookup::Method::kIndex);
      EXPECT_EQ(each, index);
      EXPECT_LE(each.size(), WildcardLookup::kMaxResults);
    }
  }
  EXPECT_EQ(wildcards.lookup(true, false, "11166", WildcardLookup::Method::kIndex).size(),
            WildcardLookup::kMaxResults);
}

TEST_F(Wildcard, NumeralsAndScriptAsForAnyCode) {
  Engine e;
  e.set("autoChineseDigits", "1");
  e.restart();
  e.type("2612");
  EXPECT_EQ(e.shown(), (Texts{"2612", "二千六百一十二", "贰仟陆佰壹拾贰", "庚", "丙", "甲", "丁",
                              "戊", "己"}));
  Engine t;
  t.set("switchSimplified", "繁體");
  t.restart();
  t.type("2612");
  EXPECT_EQ(t.shown(), (Texts{"庚", "甲"}));
}

TEST_F(Wildcard, TheIndexFollowsTheTablesThatAreOpen) {
  EXPECT_EQ(wildcards.lookup(true, true, "666666", WildcardLookup::Method::kIndex),
            (Texts{"中国", "人国"}));
  Edition other;
  other.words = {{111111, "一一", 1}};
  FixtureTables reopened(other, other);
  EXPECT_EQ(wildcards.lookup(true, true, "666666", WildcardLookup::Method::kIndex), Texts{"一一"});
}

// The same editions written by the generator, which stores the lists of the patterns of three
// wildcards or more: PD is a character's place from the end of its code (rows keep their order
// within a code), WT and a word's PD its weight.
std::vector<tablegen::Row> generatorRows(const std::vector<TableRow>& rows, bool characters) {
  std::map<long long, int64_t> left;
  for (const TableRow& row : rows) ++left[row.code];
  std::vector<tablegen::Row> out;
  for (const TableRow& row : rows) {
    out.push_back({row.code, row.text, characters ? left[row.code]-- : row.weight,
                   characters ? row.weight : 0});
  }
  std::stable_sort(out.begin(), out.end(), tablegen::storageOrder);
  return out;
}

void writeGenerated(const std::filesystem::path& dir, const Edition& simplified,
                    const Edition& traditional) {
  for (const auto& [file, e] :
       {std::pair{"QorUsb.db", &simplified}, std::pair{"Qor_CHT.dat", &traditional}}) {
    tablegen::writeCodeTables((dir / file).string(), generatorRows(e->characters, true),
                              generatorRows(e->words, false));
  }
}

// The wildcard edition with a word under two codes (listed once) and a code with a digit that
// is no stroke, which only a typed 7 matches.
Edition storedEdition() {
  Edition e = wildcardEdition();
  e.words.push_back({251252, "中国", 2});
  e.words.push_back({111111, "一一", 1000});
  e.characters.push_back({27123, "柒", 70});
  return e;
}

struct Listed {
  Texts texts;
  std::vector<int64_t> codes;
  bool operator==(const Listed&) const = default;
  friend void PrintTo(const Listed& l, std::ostream* out) {
    *out << ::testing::PrintToString(l.texts) << " " << ::testing::PrintToString(l.codes);
  }
};

class StoredWildcard : public ::testing::Test {
 protected:
  void SetUp() override {
    writeGenerated(dir.path(), storedEdition(), traditionalEdition());
    openTablesIn(dir.path());
  }
  void TearDown() override { DatabaseManager::getInstance().closeDatabase(); }
  Listed listed(const std::string& code, bool words, WildcardLookup::Method method) {
    Listed l;
    l.texts = wildcards.lookup(true, words, code, method, &l.codes);
    return l;
  }
  TempDir dir;
  WildcardLookup wildcards;  // indexes of the test's own
};

TEST_F(StoredWildcard, StoredListsEqualEveryCodeLookedUpAndTheIndex) {
  // Looking each code up is the plain way, slow for many wildcards but independent of both.
  for (const char* code : {"666", "6666", "2666", "6661", "11666", "66666", "27666", "666666",
                           "0666", "6666666", "666661", "16666"}) {
    for (bool words : {false, true}) {
      SCOPED_TRACE(std::string(code) + (words ? " words" : " characters"));
      const Listed each = listed(code, words, WildcardLookup::Method::kEachCode);
      EXPECT_EQ(listed(code, words, WildcardLookup::Method::kStored), each);
      EXPECT_EQ(listed(code, words, WildcardLookup::Method::kAuto), each);
      EXPECT_EQ(listed(code, words, WildcardLookup::Method::kIndex), each);
    }
  }
  // The stored lists are read, not built: these are full or hold what only they can.
  EXPECT_EQ(listed("11666", false, WildcardLookup::Method::kStored).texts.size(),
            WildcardLookup::kMaxResults);
  EXPECT_EQ(listed("27666", false, WildcardLookup::Method::kStored), (Listed{{"柒"}, {27123}}));
  EXPECT_EQ(listed("666666", true, WildcardLookup::Method::kStored),
            (Listed{{"一一", "中国", "人国"}, {111111, 251251, 351251}}));  // a tie: 111111 first
  // Fewer wildcards are looked up code by code: nothing stored for them.
  EXPECT_EQ(listed("2612", false, WildcardLookup::Method::kStored), Listed{});
}

// An older table, one edited by hand, or damaged lists: the engine still answers and never
// reads a list that no longer matches its rows.
TEST_F(StoredWildcard, OlderEditedAndDamagedTablesStillAnswer) {
  const Texts all4 = {"庚", "丙", "甲", "丁", "戊", "己", "乙"};
  struct Case {
    const char* what;
    const char* sql;  // applied to the simplified table
    Texts shown;      // for 2666
    std::vector<int64_t> codes;
    bool index;  // the first use builds the index (and the log says why)
  } cases[] = {
      {"the table as generated", "", all4, {2512, 2212, 2112, 2312, 2312, 2412, 2112}, false},
      {"no stored lists (an older table)",
       "DROP TABLE zimb_wildcards; DROP TABLE cimb_wildcards",
       all4,
       {2512, 2212, 2112, 2312, 2312, 2412, 2112},
       true},
      {"rows edited: the lists are emptied and the index follows the rows",
       "INSERT INTO zimb(SRM, HZ, PD, WT) VALUES (2112, '新', 9, 5000)",
       {"新", "庚", "丙", "甲", "丁", "戊", "己", "乙"},
       {2112, 2512, 2212, 2112, 2312, 2312, 2412, 2112},
       true},
      {"a list table of another shape",
       "DROP TABLE zimb_wildcards; CREATE TABLE zimb_wildcards(SRM INTEGER PRIMARY KEY, X BLOB);"
       "INSERT INTO zimb_wildcards VALUES (2666, x'00')",
       all4,
       {2512, 2212, 2112, 2312, 2312, 2412, 2112},
       true},
      {"bad entries left out, a last one without its NUL kept, strokes that do not fit",
       "UPDATE zimb_wildcards SET HZ = CAST('甲' AS BLOB) || x'00' || x'FF00' || "
       "CAST('乙' AS BLOB) || x'00' || CAST('甲' AS BLOB) || x'00' || CAST('丙' AS BLOB), "
       "CODES = '511' || '9' WHERE SRM = 2666",
       {"甲", "乙", "丙"},
       {2511, 2666, 2666},
       false},
      {"a hand-made list table with NULLs",
       "DROP TABLE zimb_wildcards; CREATE TABLE zimb_wildcards(SRM INTEGER PRIMARY KEY, HZ, "
       "CODES); INSERT INTO zimb_wildcards VALUES (2666, NULL, NULL)",
       {},
       {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DatabaseManager::getInstance().closeDatabase();
    writeGenerated(dir.path(), storedEdition(), traditionalEdition());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "QorUsb.db").c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(db);
    LogCapture log;
    openTablesIn(dir.path());
    EXPECT_EQ(listed("2666", false, WildcardLookup::Method::kAuto), (Listed{c.shown, c.codes}));
    EXPECT_EQ(log.containsText("wildcard index of simplified zimb"), c.index);
    EXPECT_EQ(log.containsText("zimb_wildcards: "), c.index);
    Engine e;
    e.type("2666");
    EXPECT_EQ(e.shown(), c.shown.empty() ? Texts{"2666"} : c.shown);
    // The word lists of the same file are untouched by an edit of the characters.
    EXPECT_EQ(wildcards.lookup(true, true, "666666", WildcardLookup::Method::kAuto),
              (Texts{"一一", "中国", "人国"}));
  }
}

}  // namespace
}  // namespace numberinput::testing
