// Stroke hints: the strokes left to type beside each candidate, and strokes in the marked text.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <map>

#include "engine/stroke_hints.h"
#include "tests/support/harness.h"

namespace numberinput::testing {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// A character row with the full code the generator gives it.
struct CodedRow {
  long long code;
  const char* text;
  const char* full;
};

// 里 has two stroke orders (251112 and 251121); the list of 25 gives it the one the tables
// rank first. The characters of 1 have four strokes each, for the width budget.
const CodedRow kCharacters[] = {
    {2, "中", "2512"},        {25, "中", "2512"},       {25, "里", "251121"},
    {251, "中", "2512"},      {2511, "里", "251121"},   {2512, "中", "2512"},
    {25111, "里", "251112"},  {25112, "里", "251121"},  {25112, "申", "25112"},
    {251112, "里", "251112"}, {251121, "里", "251121"}, {35, "么", "354"},
    {1, "丰", "1112"},        {1, "井", "1132"},        {1, "开", "1132"},
    {1, "天", "1134"},        {1, "夫", "1134"},        {1, "元", "1135"},
    {1, "无", "1135"},        {1, "韦", "1152"},        {1, "云", "1154"},
};

void exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
      << sql << ": " << (message ? message : "");
}

// The character table's packed lists with each entry's full code, as the generator writes them.
void addCodedLists(const fs::path& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  exec(db, "CREATE TABLE zimb_lists(SRM INTEGER PRIMARY KEY, HZ BLOB NOT NULL, CODES BLOB)");
  std::map<long long, std::pair<std::string, std::string>> lists;
  for (const CodedRow& row : kCharacters) {
    auto& [texts, codes] = lists[row.code];
    texts.append(row.text).push_back('\0');
    codes.append(row.full).push_back('\0');
  }
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO zimb_lists VALUES (?1, ?2, ?3)", -1, &insert, nullptr);
  for (const auto& [code, list] : lists) {
    sqlite3_bind_int64(insert, 1, code);
    sqlite3_bind_blob(insert, 2, list.first.data(), static_cast<int>(list.first.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 3, list.second.data(), static_cast<int>(list.second.size()),
                      SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

Edition hintEdition() {
  Edition e;
  long long place = 1000;
  for (const CodedRow& row : kCharacters) e.characters.push_back({row.code, row.text, place--});
  e.words = {
      {251251, "中国", 1000}, {251251, "中间", 50}, {2513, "中华", 300}, {354251, "么中", 10}};
  return e;
}

class StrokeHints : public ::testing::Test {
 protected:
  StrokeHints() {
    DatabaseManager::getInstance().closeDatabase();
    writeCodeTable(dir_.path() / "QorUsb.db", hintEdition());
    writeCodeTable(dir_.path() / "Qor_CHT.dat", traditionalFixture());
    addCodedLists(dir_.path() / "QorUsb.db");
    DirectoryBundle bundle(dir_.path().string(), "org.numberinput.test");
    EXPECT_TRUE(DatabaseManager::getInstance().openDatabase(bundle));
  }
  ~StrokeHints() override { DatabaseManager::getInstance().closeDatabase(); }

  TempDir dir_;
};

TEST(StrokeShapes, HintsAreTheRestOfTheCodeAndWhatTheWildcardsStoodFor) {
  struct Case {
    const char* typed;
    const char* code;
    const char* hint;
  } cases[] = {
      {"25", "2512", "一丨"},
      {"2512", "2512", ""},  // the whole code typed
      {"25", "251121", "一一丨一"},
      {"25", "2412", ""},        // does not continue what was typed
      {"26", "2512", "乙一丨"},  // from the first wildcard on
      {"2612", "2512", "乙一丨"},
      {"6", "3", "丿"},
      {"2516", "251", ""},  // shorter than the typed code
      // Nothing typed (a lookup by reading): the whole code, every stroke order.
      {"", "312511 312512", "丿一丨乙一一 丿一丨乙一丨"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(strokes::hint(c.typed, c.code), c.hint) << c.typed << " " << c.code;
  }
  EXPECT_EQ(strokes::shapes("1234560"), "一丨丿丶乙＊");
  // The width budget counts the blank between stroke orders as the panel draws it.
  EXPECT_EQ(strokes::Hints("").length("312511 312512"), 13u);
  EXPECT_EQ(strokes::Hints("31").length("312511"), 4u);
  EXPECT_EQ(strokes::annotate("中", "2512", "2512"), "中");
  EXPECT_EQ(strokes::annotate("中", "25", "2512"), "中{一丨}");
  EXPECT_STREQ(strokes::name('6'), "任意");
  EXPECT_STREQ(strokes::name('0'), "");
}

TEST_F(StrokeHints, KeyScriptsShowTheStrokesLeftBesideEachCandidate) {
  struct Case {
    const char* keys;
    Texts shown;
    const char* marked;
  } cases[] = {
      {"25", {"中{一丨}", "里{一一丨一}"}, "丨乙"},
      {"2512", {"中"}, "丨乙一丨"},
      {"2511", {"里{丨一}"}, "丨乙一一"},
      {"25112", {"里{一}", "申"}, "丨乙一一丨"},
      {"251112", {"里"}, "丨乙一一一丨"},
      // The wildcard: the strokes the 6 stood for, then the rest of the code.
      {"26", {"中{乙一丨}", "里{乙一一丨一}"}, "丨＊"},
      {"2612", {"中{乙一丨}"}, "丨＊一丨"},
      // Words: listed under their whole code, so nothing is left; the wildcard shows its stroke.
      {"251251.", {"中国", "中间"}, "丨乙一丨乙一"},
      {"25125.", {"25125"}, "25125"},  // no candidates: the digits
      {"251256.", {"中国{一}", "中间{一}"}, "丨乙一丨乙＊"},
      {"7", {"7"}, "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Engine e;
    e.set("strokeHints", "1");
    e.restart();
    e.type(c.keys);
    EXPECT_EQ(e.shown(), c.shown);
    EXPECT_EQ(e.client.markedText, c.marked);
    // The hints travel beside the texts, never inside them.
    for (const std::string& text : e.server.panel().texts) {
      EXPECT_EQ(text.find('{'), std::string::npos) << text;
    }
  }
}

// A list stored without its codes shows its entries without hints, and the lists around it
// keep theirs.
TEST_F(StrokeHints, AListWithoutCodesShowsPlainEntriesBetweenHintedOnes) {
  DatabaseManager::getInstance().closeDatabase();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir_.path() / "QorUsb.db").c_str(), &db), SQLITE_OK);
  exec(db, "UPDATE zimb_lists SET CODES = NULL WHERE SRM = 2511");
  sqlite3_close(db);
  DirectoryBundle bundle(dir_.path().string(), "org.numberinput.test");
  ASSERT_TRUE(DatabaseManager::getInstance().openDatabase(bundle));
  const std::pair<const char*, Texts> cases[] = {
      {"25", {"中{一丨}", "里{一一丨一}"}}, {"2511", {"里"}},
      {"25112", {"里{一}", "申"}},          {"2511", {"里"}},
      {"25", {"中{一丨}", "里{一一丨一}"}},
  };
  for (const auto& [keys, shown] : cases) {
    SCOPED_TRACE(keys);
    Engine e;
    e.set("strokeHints", "1");
    e.restart();
    e.type(keys);
    EXPECT_EQ(e.shown(), shown);
  }
}

TEST_F(StrokeHints, OffShowsDigitsAndPlainCandidates) {
  Engine e;
  e.type("25");
  EXPECT_EQ(e.shown(), (Texts{"中", "里"}));
  EXPECT_EQ(e.client.markedText, "25");
  e.type("<BS>6");
  EXPECT_EQ(e.shown(), (Texts{"中", "里"}));
  EXPECT_EQ(e.client.markedText, "26");
}

TEST_F(StrokeHints, CommittingNeverIncludesTheHint) {
  struct Case {
    const char* keys;
    Texts inserted;
    Texts spoken;  // read aloud as committed
  } cases[] =
      {
          {"25 ", {"中"}, {"中"}},         {"25,2", {"里"}, {"里"}},
          {"25<Click:2>", {"里"}, {"里"}}, {"26,2", {"里"}, {"里"}},
          {"25<Return>", {"25"}, {}},  // Return commits the digits, not the strokes shown
          {"2612<Return>", {"2612"}, {}},
      };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Engine e;
    e.set("strokeHints", "1");
    e.set("autoRead", "1");
    e.restart();
    e.type(c.keys);
    EXPECT_EQ(e.client.inserted, c.inserted);
    Texts spoken;
    for (const Utterance& u : e.server.spoken) spoken.push_back(u.text);
    EXPECT_EQ(spoken, c.spoken);
  }
}

TEST_F(StrokeHints, AssociationsShowNoHint) {
  Engine e;
  e.set("strokeHints", "1");
  e.set("autoComplete", "1");
  e.restart();
  e.type("25 ");
  EXPECT_EQ(e.client.inserted, (Texts{"中"}));
  EXPECT_EQ(e.shown(), (Texts{"国", "华", "间"}));
  EXPECT_EQ(e.client.markedText, "");
}

TEST_F(StrokeHints, TheHorizontalWidthBudgetCountsTheHint) {
  for (const char* hints : {"0", "1"}) {
    SCOPED_TRACE(hints);
    Engine e;
    e.set("switchHorizontal", "横排");
    e.set("strokeHints", hints);
    e.restart();
    e.type("1");
    // Without hints nine one-character entries fit; "丰{一一丨}" counts as a long entry.
    if (std::string(hints) == "0") {
      EXPECT_EQ(e.shown().size(), CandidatePanel::kPageSize);
    } else {
      EXPECT_EQ(e.shown(), (Texts{"丰{一一丨}", "井{一丿丨}"}));
      e.type("=");
      EXPECT_EQ(e.shown(), (Texts{"开{一丿丨}", "天{一丿丶}"}));
      e.type(",2");
      EXPECT_EQ(e.client.inserted, (Texts{"天"}));
    }
  }
}

}  // namespace
}  // namespace numberinput::testing
