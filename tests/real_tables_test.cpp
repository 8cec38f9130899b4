// Checks on the generated code tables, the ones users type with.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "app/platform/text.h"
#include "tests/harness.h"

namespace numberinput::testing {
namespace {

using Texts = std::vector<std::string>;

const char* resourceDir() {
  const char* dir = std::getenv("NUMBERINPUT_TEST_RESOURCES");
  return dir ? dir : NUMBERINPUT_RESOURCE_DIR;
}

class RealTables : public ::testing::Test {
 protected:
  void SetUp() override {
    DirectoryBundle bundle(resourceDir(), "org.numberinput.test");
    ASSERT_TRUE(DatabaseManager::getInstance().openDatabase(bundle))
        << "code tables missing in " << resourceDir();
  }
  void TearDown() override { DatabaseManager::getInstance().closeDatabase(); }
};

bool contains(const Texts& page, const std::string& text) {
  return std::find(page.begin(), page.end(), text) != page.end();
}

TEST_F(RealTables, CommonCharactersAndWordsAreOnTheFirstPageInBothScripts) {
  struct Case {
    const char* script;
    const char* keys;
    const char* expected;
  } cases[] = {
      {"简体", "2512", "中"},
      {"繁體", "2512", "中"},
      {"简体", "251251.", "中国"},
      {"繁體", "251251.", "中國"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.script) + " " + c.keys);
    Engine e;
    e.set("switchSimplified", c.script);
    e.restart();
    e.type(c.keys);
    EXPECT_TRUE(contains(e.shown(), c.expected)) << ::testing::PrintToString(e.shown());
  }
}

std::vector<std::string> typed(const char* script, const std::string& keys) {
  Engine e;
  e.set("switchSimplified", script);
  e.restart();
  e.type(keys);
  return e.shown();
}

TEST_F(RealTables, TaiwanFormsOfWordsAreOnTheFirstPageOfTheirCode) {
  // The traditional edition writes what readers in Taiwan write: 為什麼 and 這裡, not 爲什麼
  // and 這裏, and the words stand on page 1 of their codes.
  struct Case {
    const char* keys;
    const char* word;
    const char* otherForm;
  } cases[] = {{"433241.", "為什麼", "爲什麼"}, {"411413.", "這裡", "這裏"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const Texts page = typed("繁體", c.keys);
    EXPECT_TRUE(contains(page, c.word)) << ::testing::PrintToString(page);
    EXPECT_FALSE(contains(page, c.otherForm)) << ::testing::PrintToString(page);
  }
}

TEST_F(RealTables, GeneralWordsRankAboveChatWords) {
  // rime-essay alone, from chat-like text, put 呵呵 and 哈哈 above 中国.
  for (const auto& [script, country] : {std::pair{"简体", "中国"}, std::pair{"繁體", "中國"}}) {
    SCOPED_TRACE(script);
    const Texts page = typed(script, "251251.");
    const auto place = [&](const std::string& word) {
      return std::find(page.begin(), page.end(), word) - page.begin();
    };
    ASSERT_TRUE(contains(page, country)) << ::testing::PrintToString(page);
    EXPECT_LT(place(country), place("呵呵")) << ::testing::PrintToString(page);
    EXPECT_LT(place(country), place("哈哈")) << ::testing::PrintToString(page);
  }
}

TEST_F(RealTables, RareCharactersAreReachableUnderTheirFullCode) {
  // Characters of classical poetry, outside the GB and Big5 sets: listed under their full code,
  // after the frequency-ranked characters, so turning pages ("=") reaches them.
  struct Case {
    const char* code;
    const char* character;
  } cases[] = {{"344353", "貙"}, {"121125", "騧"}, {"121412", "壈"}, {"554444", "纆"}};
  for (const char* script : {"简体", "繁體"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(script) + " " + c.code + " " + c.character);
      Engine e;
      e.set("switchSimplified", script);
      e.restart();
      e.type(c.code);
      bool found = contains(e.shown(), c.character);
      for (int page = 0; page < 100 && !found; ++page) {
        e.type("=");
        found = contains(e.shown(), c.character);
      }
      EXPECT_TRUE(found);
    }
  }
}

// The association lookup finds words by a range on the indexed HZ column. It must give exactly
// the rows, in exactly the order, of the plain statement that scans the whole word table.
// The full check scans the word table once per first character (about 30 ms each here, some
// 7,000 characters an edition), so the routine run takes every 100th character and the
// exhaustive run, in CI, takes them all.
struct EquivalenceRun {
  const char* table;
  size_t stride;
};

std::string editionName(const ::testing::TestParamInfo<EquivalenceRun>& info) {
  return std::string(info.param.table) == "QorUsb.db" ? "simplified" : "traditional";
}

class AssociationEquivalence : public ::testing::TestWithParam<EquivalenceRun> {};

Texts rows(sqlite3* db, const std::string& sql, const std::vector<std::string>& texts,
           int64_t length) {
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
  int index = 1;
  for (const std::string& t : texts) {
    sqlite3_bind_text(statement, index++, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
  }
  if (length >= 0) sqlite3_bind_int64(statement, index, length);
  Texts out;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
  }
  sqlite3_finalize(statement);
  return out;
}

TEST_P(AssociationEquivalence, RangeLookupEqualsFullScanForEveryFirstCharacter) {
  std::string file = std::string(resourceDir()) + "/" + GetParam().table;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_exec(db, "PRAGMA cache_size = -200000", nullptr, nullptr, nullptr);

  // Every character that begins a word, one per row.
  Texts firsts;
  {
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT DISTINCT HZ FROM cimb", -1, &statement, nullptr),
              SQLITE_OK);
    std::set<std::string> seen;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      std::string word = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      // The first character, whole even when it lies outside the BMP.
      seen.insert(text::utf16Prefix(word, static_cast<unsigned char>(word[0]) >= 0xF0 ? 2 : 1));
    }
    sqlite3_finalize(statement);
    size_t i = 0;
    for (const std::string& first : seen) {
      if (i++ % GetParam().stride == 0) firsts.push_back(first);
    }
  }
  ASSERT_GT(firsts.size() * GetParam().stride, 5000u);

  const std::string indexed =
      "SELECT DISTINCT(HZ) FROM cimb WHERE HZ >= ?1 AND HZ < ?2 AND LENGTH(HZ) > ?3 "
      "ORDER BY PD DESC";
  size_t mismatches = 0;
  for (const std::string& first : firsts) {
    int64_t n = static_cast<int64_t>(text::utf16Length(first));
    // The scanning statement exactly as text; no first character contains a quote.
    ASSERT_EQ(first.find('\''), std::string::npos);
    std::string scan = "SELECT DISTINCT(HZ) FROM cimb WHERE INSTR(HZ, '" + first +
                       "') == 1 AND LENGTH(HZ) >" + std::to_string(n) + " ORDER BY PD DESC";
    Texts expected = rows(db, scan, {}, -1);
    Texts actual = rows(db, indexed, {first, first + "\xFF"}, n);
    if (expected != actual && ++mismatches <= 5) {
      ADD_FAILURE() << "associations of " << first << " differ: " << expected.size() << " vs "
                    << actual.size() << " rows";
    }
  }
  EXPECT_EQ(mismatches, 0u) << "of " << firsts.size() << " first characters";
  sqlite3_close(db);
}

INSTANTIATE_TEST_SUITE_P(Sampled, AssociationEquivalence,
                         ::testing::Values(EquivalenceRun{"QorUsb.db", 100},
                                           EquivalenceRun{"Qor_CHT.dat", 100}),
                         editionName);
INSTANTIATE_TEST_SUITE_P(Exhaustive, AssociationEquivalence,
                         ::testing::Values(EquivalenceRun{"QorUsb.db", 1},
                                           EquivalenceRun{"Qor_CHT.dat", 1}),
                         editionName);

}  // namespace
}  // namespace numberinput::testing
