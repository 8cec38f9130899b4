// Checks on the generated code tables, the ones users type with.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "platform/text.h"
#include "store/wildcard_lookup.h"
#include "tests/support/harness.h"
#include "tests/support/real_tables.h"

namespace numberinput::testing {
namespace {

using Texts = std::vector<std::string>;

using RealTables = OnRealTables<>;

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
    const Texts page = shownIn("繁體", c.keys);
    EXPECT_TRUE(contains(page, c.word)) << ::testing::PrintToString(page);
    EXPECT_FALSE(contains(page, c.otherForm)) << ::testing::PrintToString(page);
  }
}

TEST_F(RealTables, GeneralWordsRankAboveChatWords) {
  // rime-essay alone, from chat-like text, put 呵呵 and 哈哈 above 中国.
  for (const auto& [script, country] : {std::pair{"简体", "中国"}, std::pair{"繁體", "中國"}}) {
    SCOPED_TRACE(script);
    const Texts page = shownIn(script, "251251.");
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

// The edition of a table file, as the tests are named.
std::string nameOfTable(const std::string& table) {
  if (table == "QorUsb.db") return "simplified";
  return table == "Qor_HK.dat" ? "hongkong" : "traditional";
}

std::string editionName(const ::testing::TestParamInfo<EquivalenceRun>& info) {
  return nameOfTable(info.param.table);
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
  std::string file = std::string(realTablesDir()) + "/" + GetParam().table;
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
                                           EquivalenceRun{"Qor_CHT.dat", 100},
                                           EquivalenceRun{"Qor_HK.dat", 100}),
                         editionName);
INSTANTIATE_TEST_SUITE_P(Exhaustive, AssociationEquivalence,
                         ::testing::Values(EquivalenceRun{"QorUsb.db", 1},
                                           EquivalenceRun{"Qor_CHT.dat", 1},
                                           EquivalenceRun{"Qor_HK.dat", 1}),
                         editionName);

// Every code of both editions, in both modes: the list the engine offers (read from the
// table's packed lists, divided into pages as they are shown) equals the rows of the plain
// lookup, in the same order; every code of up to six strokes with the wildcard stroke 6 equals
// the merged list of the wildcard lookup. The routine run takes every 10th table code and the
// codes that begin with 2 up to four strokes; the exhaustive run, in CI, takes them all.
struct ListRun {
  const char* table;
  bool exhaustive;
};

std::string listRunName(const ::testing::TestParamInfo<ListRun>& info) {
  return nameOfTable(info.param.table);
}

class CodeListEquivalence : public OnRealTables<::testing::TestWithParam<ListRun>> {
 protected:
  void SetUp() override {
    OnRealTables::SetUp();
    if (HasFatalFailure()) return;
    const std::string edition = nameOfTable(GetParam().table);
    const char* script = edition == "simplified" ? "简体"
                         : edition == "hongkong" ? "香港繁體"
                                                 : "繁體";
    edition_ = tableEditionFor(std::string_view(script));
    engine_.set("switchSimplified", script);
    engine_.restart();
  }

  // The list of the code typed, as the plain lookup (or the wildcard lookup) gives it.
  Texts expected(const std::string& code, bool words) {
    Texts rows;
    if (WildcardLookup::hasWildcard(code)) {
      rows = engine_.services.wildcards.lookup(edition_, words, code);
    } else {
      DatabaseManager& store = DatabaseManager::getInstance();
      const std::string sql =
          words ? "SELECT HZ FROM cimb WHERE SRM = ?1" : "SELECT HZ FROM zimb WHERE SRM = ?1";
      std::vector<SqlValue> params{static_cast<int64_t>(std::stoll(code))};
      rows = edition_ == TableEdition::kSimplified ? store.excuteQueryCHS(sql, params)
             : edition_ == TableEdition::kHongKong ? store.excuteQueryCHK(sql, params)
                                                   : store.excuteQueryCHT(sql, params);
    }
    if (rows.empty()) rows.push_back(code);
    return rows;
  }

  Texts offered() {
    Texts all;
    for (const Page& page : engine_.c().candidates())
      all.insert(all.end(), page.begin(), page.end());
    return all;
  }

  void check(const std::string& code, bool words) {
    ++checked_;
    // The first page as shown, before anything builds the rest.
    Texts firstPage = engine_.shown();
    Texts want = expected(code, words);
    Texts got = offered();
    bool same = got == want && !firstPage.empty() &&
                Texts(got.begin(), got.begin() + static_cast<long>(firstPage.size())) == firstPage;
    if (!same && ++mismatches_ <= 5) {
      ADD_FAILURE() << (words ? "words" : "characters") << " of " << code
                    << " differ: " << got.size() << " entries offered, " << want.size()
                    << " expected";
    }
  }

  // Types code, checks it, then every longer code below it by one more stroke (and Backspace).
  void visit(const std::string& code, bool words, size_t depth) {
    check(code, words);
    if (code.size() >= depth) return;
    for (char stroke = '1'; stroke <= '6'; ++stroke) {
      engine_.type(std::string(1, stroke));
      visit(code + stroke, words, depth);
      engine_.type("<BS>");
    }
  }

  // The edition of the table under test.
  TableEdition edition_ = TableEdition::kSimplified;
  Engine engine_;
  size_t checked_ = 0;
  size_t mismatches_ = 0;
};

TEST_P(CodeListEquivalence, EveryCodeOffersThePlainLookupsList) {
  // Every code either table holds.
  std::set<int64_t> codes;
  for (const char* table : {"zimb", "cimb"}) {
    ASSERT_TRUE(DatabaseManager::getInstance().forEachRow(
        edition_, std::string("SELECT DISTINCT SRM FROM ") + table, {},
        [&](const DatabaseManager::RowReader& row) { codes.insert(row.integer(0)); },
        std::chrono::milliseconds(60000)));
  }
  ASSERT_GT(codes.size(), 15000u);
  size_t i = 0;
  for (int64_t number : codes) {
    if (!GetParam().exhaustive && i++ % 10 != 0) continue;
    const std::string code = std::to_string(number);
    for (bool words : {false, true}) {
      engine_.c().resetEnteredText();
      engine_.type(code);
      if (words) engine_.type(".");
      check(code, words);
    }
  }
  EXPECT_EQ(mismatches_, 0u) << "of " << checked_ << " lists";
  std::printf("%zu lists compared\n", checked_);
}

TEST_P(CodeListEquivalence, EveryCodeWithTheWildcardStrokeOffersTheMergedList) {
  const std::string firsts = GetParam().exhaustive ? "123456" : "2";
  const size_t depth = GetParam().exhaustive ? 6 : 4;
  for (bool words : {false, true}) {
    for (char first : firsts) {
      engine_.c().resetEnteredText();
      engine_.type(std::string(1, first));
      if (words) engine_.type(".");
      visit(std::string(1, first), words, depth);
    }
  }
  EXPECT_EQ(mismatches_, 0u) << "of " << checked_ << " lists";
  std::printf("%zu lists compared\n", checked_);
}

// The lists the generator stored for the patterns of three wildcards or more equal what the
// index built from the rows gives, texts and row codes, for every such pattern of up to six
// digits (the routine run takes every 7th).
TEST_P(CodeListEquivalence, StoredWildcardListsEqualTheIndexForEveryPattern) {
  std::vector<std::string> patterns{""};
  for (size_t length = 1; length <= 6; ++length) {
    std::vector<std::string> longer;
    for (const std::string& p : patterns) {
      for (char stroke = '1'; stroke <= '6'; ++stroke) longer.push_back(p + stroke);
    }
    patterns.insert(patterns.end(), longer.begin(), longer.end());
    patterns.erase(patterns.begin(), patterns.end() - static_cast<long>(longer.size()));
    for (const std::string& p : longer) {
      if (std::count(p.begin(), p.end(), '6') < 3) continue;
      if (!GetParam().exhaustive && checked_++ % 7 != 0) continue;
      for (bool words : {false, true}) {
        std::vector<int64_t> storedCodes;
        std::vector<int64_t> indexCodes;
        const Texts stored = engine_.services.wildcards.lookup(
            edition_, words, p, WildcardLookup::Method::kStored, &storedCodes);
        const Texts index = engine_.services.wildcards.lookup(
            edition_, words, p, WildcardLookup::Method::kIndex, &indexCodes);
        if ((stored != index || storedCodes != indexCodes) && ++mismatches_ <= 5) {
          ADD_FAILURE() << (words ? "words" : "characters") << " of " << p << ": " << stored.size()
                        << " stored, " << index.size() << " from the index";
        }
      }
    }
  }
  // The lists are there: the common patterns are full.
  EXPECT_EQ(
      engine_.services.wildcards.lookup(edition_, true, "666666", WildcardLookup::Method::kStored)
          .size(),
      WildcardLookup::kMaxResults);
  EXPECT_EQ(mismatches_, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sampled, CodeListEquivalence,
                         ::testing::Values(ListRun{"QorUsb.db", false},
                                           ListRun{"Qor_CHT.dat", false},
                                           ListRun{"Qor_HK.dat", false}),
                         listRunName);
INSTANTIATE_TEST_SUITE_P(Exhaustive, CodeListEquivalence,
                         ::testing::Values(ListRun{"QorUsb.db", true}, ListRun{"Qor_CHT.dat", true},
                                           ListRun{"Qor_HK.dat", true}),
                         listRunName);

}  // namespace
}  // namespace numberinput::testing
