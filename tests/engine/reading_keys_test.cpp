// The lookup by reading on small fixture tables: the keys' rules, paging through a long list,
// reading it aloud, and a table without readings.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "store/reading_key.h"
#include "tests/support/harness.h"
#include "tools/tablegen/readings.h"

namespace numberinput::testing {
namespace {

using Texts = std::vector<std::string>;

// Adds the readings table to a fixture file, as the generator writes it.
void addReadings(const std::filesystem::path& file, const tablegen::ReadingLists& pinyin,
                 const std::map<std::string, tablegen::CharacterFacts>& facts) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  tablegen::writeReadingLists(db, file.string(), {{"pinyin", &pinyin}}, facts);
  sqlite3_close(db);
}

class ReadingKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    // Twelve characters read "shi", heaviest first; 中 under "zhong".
    const char* shi[] = {"是", "时", "十", "事", "市", "式", "使", "始", "世", "实", "师", "石"};
    tablegen::ReadingLists lists;
    std::map<std::string, tablegen::CharacterFacts> facts;
    for (const char* character : shi) {
      lists["shi"].push_back(character);
      facts[character] = {0, {"1"}};
    }
    lists["zhong"] = {"中"};
    lists["zhong1"] = {"中"};
    facts["中"] = {0, {"2512"}};
    addReadings(tables.dir() / "QorUsb.db", lists, facts);
    openTablesIn(tables.dir());
  }

  FixtureTables tables{simplifiedFixture(), traditionalFixture()};
};

TEST_F(ReadingKeys, PagesTurnAndTheLastPageHoldsTheRest) {
  Engine e;
  e.set("readingLookup", "pinyin");
  e.restart();
  e.type("`shi");
  ASSERT_EQ(e.shown().size(), CandidatePanel::kPageSize);
  EXPECT_EQ(e.shown().front(), "是{一}");
  e.type("=");
  EXPECT_EQ(e.shown(), (Texts{"实{一}", "师{一}", "石{一}"}));
  e.type("=");  // no page after the last
  EXPECT_EQ(e.shown().front(), "实{一}");
  e.type("-,2");
  EXPECT_EQ(e.client.inserted, (Texts{"时"}));
}

TEST_F(ReadingKeys, ReadCandidatesReadsTheListNotTheLetters) {
  Engine e;
  e.set("readingLookup", "pinyin");
  e.set("readCandidates", "1");
  e.restart();
  e.type("`shi");
  Texts said;
  for (const Utterance& u : e.server.spoken) {
    if (!u.cancel) said.push_back(u.text);
  }
  // Nothing for the backtick, "s" and "h" (no list under them here); the list of "shi", read
  // without the strokes beside it.
  EXPECT_EQ(said, (Texts{"1 是，2 时，3 十"}));
}

TEST_F(ReadingKeys, OtherKeysAreHeldAndTheSettingOffLeavesThemAsTheyWere) {
  Engine e;
  e.set("readingLookup", "pinyin");
  e.restart();
  // Keys that mean nothing in a lookup are held; letters after a tone and digits beyond
  // pinyin's five tones change nothing.
  EXPECT_EQ(e.type("`zhong1x7./"), (std::vector<bool>(11, true)));
  EXPECT_EQ(e.client.markedText, "`zhong1");
  EXPECT_EQ(e.shown(), (Texts{"中{丨乙一丨}"}));
  e.type("<Esc>");
  // Setting off: the stroke code works as always and ` passes.
  Engine off;
  off.restart();
  EXPECT_EQ(off.type("`"), (std::vector<bool>{false}));
  off.type("2512 ");
  ASSERT_EQ(off.client.inserted.size(), 1u);
  EXPECT_NE(off.client.inserted[0], "2512");
}

TEST_F(ReadingKeys, ShiftAloneDuringALookupLeavesItAndCommitsNothing) {
  Engine e;
  e.set("readingLookup", "pinyin");
  e.restart();
  e.type("`zh<ShiftDown><ShiftUp>");
  EXPECT_FALSE(e.c().isComposing());
  EXPECT_TRUE(e.client.inserted.empty());
  EXPECT_STREQ(e.c().inputModeLabel(), "A");
}

TEST(ReadingKeysWithoutReadings, ATableWithoutReadingsShowsNothingLogsAndLetsTheUserLeave) {
  FixtureTables tables{simplifiedFixture(), traditionalFixture()};
  LogCapture log;
  Engine e;
  e.set("readingLookup", "pinyin");
  e.restart();
  e.type("`zhong ");
  EXPECT_TRUE(e.client.inserted.empty());
  EXPECT_EQ(e.client.markedText, "`zhong");
  EXPECT_TRUE(log.containsText("no readings in the table")) << ::testing::PrintToString(log.lines);
  e.type("<Esc>");
  EXPECT_FALSE(e.c().isComposing());
  EXPECT_EQ(e.client.markedText, "");
}

TEST(ReadingKey, EveryScriptAndReadingHasAKeyOfItsOwn) {
  std::set<int64_t> keys;
  for (const char* reading : {"a", "z", "zh", "zhong", "zhong1", "zhong6", "zhongz", "aaaaaaaa"}) {
    for (std::string_view script : {readings::kPinyin, readings::kJyutping}) {
      const int64_t key = readings::key(script, reading);
      EXPECT_GT(key, 0) << reading;
      EXPECT_TRUE(keys.insert(key).second) << script << " " << reading;
    }
  }
  for (const char* bad : {"", "Zhong", "zhong7", "zhong0", "aaaaaaaaa", "中"}) {
    EXPECT_EQ(readings::key(readings::kPinyin, bad), -1) << bad;
  }
  EXPECT_EQ(readings::key("zhuyin", "zhong"), -1);
}

}  // namespace
}  // namespace numberinput::testing
