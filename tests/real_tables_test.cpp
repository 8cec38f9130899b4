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
