// Finding a character by its reading, on the generated tables: key scripts, and every
// character with a reading in the data found under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>

#include "platform/text.h"
#include "store/table_edition.h"
#include "tests/support/harness.h"
#include "tests/support/real_tables.h"
#include "tools/tablegen/readings.h"

namespace numberinput::testing {
namespace {

using Texts = std::vector<std::string>;

using ReadingLookup = OnRealTables<>;

std::string joined(const Texts& texts) {
  std::string out;
  for (const std::string& text : texts) out += (out.empty() ? "" : " ") + text;
  return out;
}

TEST_F(ReadingLookup, KeyScriptsCommitShowStrokesAndLeave) {
  struct Case {
    const char* name;
    const char* reading;  // the setting
    const char* keys;
    const char* committed;   // everything committed
    const char* firstShown;  // the first entry of the page left shown ("" when none)
    const char* alsoShown;   // an entry the page left shown holds ("" for none)
    bool composing;          // still composing after the keys
  } cases[] = {
      {"whole syllable, Space", "pinyin", "`zhong ", "中", "", "", false},
      {"the page shows the strokes", "pinyin", "`zhong", "", "中{丨乙一丨}", "", true},
      {"a tone narrows it: 重 before 中", "pinyin", "`zhong4", "", "重{丿一丨乙一一}",
       "中{丨乙一丨}", true},
      {"a partial syllable", "pinyin", "`zh", "", "", "中{丨乙一丨}", true},
      {"\",\" and a digit", "pinyin", "`zhong,1", "中", "", "", false},
      {"a click", "pinyin", "`zhong<Click:1>", "中", "", "", false},
      {"paging on and back", "pinyin", "`zhong=-,1", "中", "", "", false},
      {"Backspace back to nothing leaves", "pinyin", "`zh<BS><BS>", "", "", "", false},
      {"Backspace leaves an empty lookup", "pinyin", "`<BS>", "", "", "", false},
      {"Escape leaves", "pinyin", "`zhong<Esc>", "", "", "", false},
      {"Backspace takes the tone first", "pinyin", "`zhong4<BS>", "", "中{丨乙一丨}", "", true},
      {"a second tone is held", "pinyin", "`zhong43 ", "重", "", "", false},
      {"Return types the letters", "pinyin", "`zhong\r", "zhong", "", "", false},
      {"ü is typed v", "pinyin", "`nv3 ", "女", "", "", false},
      {"jyutping", "jyutping", "`zung1 ", "中", "", "", false},
      {"jyutping 香", "jyutping", "`hoeng1 ", "香", "", "", false},
      {"jyutping's sixth tone", "jyutping", "`zung6", "", "", "重{丿一丨乙一一}", true},
      {"pinyin has no sixth tone", "pinyin", "`zhong6 ", "中", "", "", false},
      {"nothing under the letters", "pinyin", "`qqq ", "", "", "", true},
      {"the stroke code after a lookup", "pinyin", "`zhong 2512 ", "中中", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.keys);
    Engine e;
    e.set("readingLookup", c.reading);
    e.set("autoComplete", "0");
    e.restart();
    e.type(c.keys);
    std::string committed;
    for (const std::string& text : e.client.inserted) committed += text;
    EXPECT_EQ(committed, c.committed);
    EXPECT_EQ(e.c().isComposing(), c.composing);
    const Texts shown = e.c().isComposing() ? e.shown() : Texts{};
    if (*c.firstShown) {
      ASSERT_FALSE(shown.empty());
      EXPECT_EQ(shown.front(), c.firstShown) << joined(shown);
    }
    if (*c.alsoShown) {
      EXPECT_NE(std::find(shown.begin(), shown.end(), c.alsoShown), shown.end()) << joined(shown);
    }
  }
}

TEST_F(ReadingLookup, MarkedTextShowsTheBacktickAndTheLetters) {
  Engine e;
  e.set("readingLookup", "pinyin");
  e.restart();
  e.type("`zho");
  EXPECT_EQ(e.client.markedText, "`zho");
  e.type("<Esc>");
  EXPECT_EQ(e.client.markedText, "");
}

TEST_F(ReadingLookup, WithTheSettingOffOrMidCompositionTheBacktickIsWhatItWas) {
  for (const char* value : {"off", "", "nonsense"}) {
    SCOPED_TRACE(value);
    Engine e;
    if (*value) e.set("readingLookup", value);
    e.restart();
    EXPECT_EQ(e.type("`"), (std::vector<bool>{false}));
    EXPECT_FALSE(e.c().isComposing());
  }
  // While a code is typed the backtick does what it did: no lookup starts.
  Engine e;
  e.set("readingLookup", "pinyin");
  e.restart();
  e.type("25`z");
  EXPECT_EQ(e.c().enteredText(), "25");
  EXPECT_EQ(e.client.markedText, "25");  // no backtick: no lookup by reading
}

TEST_F(ReadingLookup, AfterACommitAssociationsFollowAsForAnyCommit) {
  Engine e;
  e.set("readingLookup", "pinyin");
  e.set("autoComplete", "1");
  e.restart();
  e.type("`zhong ");
  EXPECT_EQ(e.client.inserted, (Texts{"中"}));
  // The associations of 中: nothing marked, 中国's 国 first.
  EXPECT_TRUE(e.c().isComposing());
  EXPECT_EQ(e.client.markedText, "");
  ASSERT_FALSE(e.shown().empty());
  EXPECT_EQ(e.shown().front(), "国");
}

// A traditional edition's own forms lead the readings of the characters they replace, ordered
// by the edition's weights (Hong Kong's 説 outweighs 說, Taiwan's 裡 outweighs 裏).
TEST_F(ReadingLookup, AnEditionsOwnFormsLeadTheirReadings) {
  struct Case {
    const char* script;  // the edition's setting value
    const char* reading;
    const char* keys;
    const char* first;  // first on the page
    const char* later;  // further down the page
  } cases[] = {
      {kHongKongScript, "jyutping", "`syut3", "説", "說"},
      {kHongKongScript, "jyutping", "`syut3", "説", "雪"},
      {kHongKongScript, "jyutping", "`leoi5", "裏", "裡"},
      // 説's own jyut6 is a rare use: the commonest 月 leads.
      {kHongKongScript, "jyutping", "`jyut6", "月", "説"},
      {kHongKongScript, "jyutping", "`wai4", "為", "爲"},
      {kHongKongScript, "pinyin", "`shuo1", "説", "說"},
      {"繁體", "jyutping", "`leoi5", "裡", "裏"},
      {"繁體", "jyutping", "`wai4", "為", "爲"},
      {"繁體", "jyutping", "`zoek6", "著", "着"},
      {"繁體", "pinyin", "`zhao2", "著", "着"},
      {"繁體", "pinyin", "`shuo1", "說", "説"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.script) + " " + c.keys);
    Engine e;
    e.set("readingLookup", c.reading);
    e.set("switchSimplified", c.script);
    e.set("autoComplete", "0");
    e.restart();
    e.type(c.keys);
    Texts page;
    for (const std::string& entry : e.shown())
      page.emplace_back(text::splitAnnotation(entry).first);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.front(), c.first) << joined(page);
    EXPECT_NE(std::find(page.begin() + 1, page.end(), c.later), page.end()) << joined(page);
  }
}

// Every character that has a reading in the data, and a row in the edition, is on the list of
// its toned syllable and of the toneless one.
void expectEveryReadingReachable(const char* editionScript) {
  const TableEdition edition = tableEditionFor(editionScript);
  const tablegen::UnihanReadings unihan = tablegen::loadUnihanReadings("/usr/share/unicode");
  tablegen::ReadingsOf jyutping =
      tablegen::loadRimeReadings("/usr/share/rime-data/jyut6ping3.chars.dict.yaml", true);
  tablegen::addMissingReadings(jyutping, unihan.jyutping, tablegen::kMinorShare);
  tablegen::ReadingsOf pinyin =
      tablegen::loadRimeReadings("/usr/share/rime-data/terra_pinyin.dict.yaml", true);
  tablegen::addMissingReadings(pinyin, unihan.pinyin, tablegen::kMinorShare);
  std::unordered_set<std::string> inEdition;
  DatabaseManager::getInstance().forEachRow(
      edition, "SELECT DISTINCT HZ FROM zimb", {},
      [&](const DatabaseManager::RowReader& row) { inEdition.emplace(row.text(0)); },
      std::chrono::seconds(60));
  ASSERT_GT(inEdition.size(), 70000u);
  for (const auto& [script, readings] :
       {std::pair<const char*, const tablegen::ReadingsOf*>{"pinyin", &pinyin},
        std::pair<const char*, const tablegen::ReadingsOf*>{"jyutping", &jyutping}}) {
    std::map<std::string, std::set<std::string>> expected;
    for (const auto& [character, list] : *readings) {
      if (!inEdition.count(character)) continue;
      for (const tablegen::Reading& reading : list) {
        expected[reading.syllable].insert(character);
        expected[reading.syllable + reading.tone].insert(character);
      }
    }
    Engine e;
    e.set("readingLookup", script);
    e.set("switchSimplified", editionScript);
    e.restart();
    size_t keys = 0, missing = 0;
    for (const auto& [key, characters] : expected) {
      ++keys;
      e.type("`" + key);
      std::unordered_set<std::string> listed;
      for (const Page& page : e.c().candidates()) {
        for (const std::string& entry : page) listed.emplace(text::splitAnnotation(entry).first);
      }
      e.type("<Esc>");
      for (const std::string& character : characters) {
        if (listed.count(character)) continue;
        if (++missing <= 10)
          ADD_FAILURE() << script << " " << key << ": " << character << " missing";
      }
    }
    EXPECT_EQ(missing, 0u) << script;
    EXPECT_GT(keys, 1000u) << script;
  }
}

// Every key of both scripts takes about half a second: the whole check runs every time.
TEST_F(ReadingLookup, EveryReadingIsReachableSimplified) {
  expectEveryReadingReachable("简体");
}
TEST_F(ReadingLookup, EveryReadingIsReachableTraditional) {
  expectEveryReadingReachable("繁體");
}
TEST_F(ReadingLookup, EveryReadingIsReachableHongKong) {
  expectEveryReadingReachable(kHongKongScript);
}

}  // namespace
}  // namespace numberinput::testing
