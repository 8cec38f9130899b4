#include "tools/tablegen/readings.h"

#include <gtest/gtest.h>

#include <sstream>

#include <set>

#include "tools/tablegen/input_error.h"
#include "tools/tablegen/utf8.h"

namespace numberinput::tablegen {
namespace {

TEST(Readings, PinyinToneMarksBecomeLettersAndADigit) {
  struct Case {
    const char* marked;
    const char* syllable;
    char tone;
  } cases[] = {
      {"zhōng", "zhong", '1'}, {"zhòng", "zhong", '4'}, {"lǜ", "lv", '4'}, {"lüè", "lve", '4'},
      {"ḿ", "m", '2'},         {"de", "de", '5'},       {"nü", "nv", '5'}, {"hm\u0304", "hm", '1'},
      {"x1", "", '0'},         {"", "", '0'},
  };
  for (const Case& c : cases) {
    const Reading reading = pinyinReading(c.marked);
    EXPECT_EQ(reading.syllable, c.syllable) << c.marked;
    if (*c.syllable) {
      EXPECT_EQ(reading.tone, c.tone) << c.marked;
    }
  }
}

TEST(Readings, UnihanCountsWeighTheReadingsAndTheDictionaryAddsMinorOnes) {
  std::istringstream in(
      "U+4E2D\tkHanyuPinlu\tzhōng(4875) zhòng(66)\n"
      "U+4E2D\tkMandarin\tzhōng\n"
      "U+4E2D\tkHanyuPinyin\t10093.130:zhōng,zhòng,chòng\n"
      "U+4E2D\tkCantonese\tzung1 zung3\n"
      "U+91CD\tkMandarin\tzhòng\n"
      "U+91CD\tkHanyuPinyin\t10.1:zhòng,chóng\n"
      "U+4E2D\tkDefinition\tcentral\n");
  const UnihanReadings readings = parseUnihanReadings(in);
  const auto& zhong = readings.pinyin.at("中");
  ASSERT_EQ(zhong.size(), 3u);
  EXPECT_EQ(zhong[0].syllable + zhong[0].tone, "zhong1");
  EXPECT_NEAR(zhong[0].share, 4875.0 / 4941, 1e-9);
  EXPECT_NEAR(zhong[1].share, 66.0 / 4941, 1e-9);
  EXPECT_EQ(zhong[2].syllable + zhong[2].tone, "chong4");
  EXPECT_EQ(zhong[2].share, kMinorShare);
  const auto& heavy = readings.pinyin.at("重");
  ASSERT_EQ(heavy.size(), 2u);
  EXPECT_EQ(heavy[0].share, 1);
  EXPECT_EQ(heavy[1].share, kMinorShare);
  ASSERT_EQ(readings.jyutping.at("中").size(), 2u);
  EXPECT_EQ(readings.jyutping.at("中")[1].syllable + readings.jyutping.at("中")[1].tone, "zung3");
}

TEST(Readings, RimeDictionaryWeightsAndItsFaults) {
  std::istringstream in(
      "---\nname: x\n...\n"
      "# comment\n"
      "中\tzung1\n"
      "中\tzung3\t5%\n"
      "重\tzung6\t0%\n"
      "中文\tzung1 man4\n");
  const ReadingsOf readings = parseRimeReadings(in, "test", true);
  ASSERT_EQ(readings.at("中").size(), 2u);
  EXPECT_EQ(readings.at("中")[0].share, 1);
  EXPECT_DOUBLE_EQ(readings.at("中")[1].share, 0.05);
  EXPECT_GT(readings.at("重")[0].share, 0);
  EXPECT_EQ(readings.count("中文"), 0u);

  std::istringstream noHeaderEnd("---\nname: x\n中\tzung1\n");
  EXPECT_THROW(parseRimeReadings(noHeaderEnd, "test", true), InputError);
  std::istringstream notReadings("...\n中\t2512\n国\t1\n");
  EXPECT_THROW(parseRimeReadings(notReadings, "test", true), InputError);
}

TEST(Readings, ListsRankByWeightTimesShareAndPrefixesAddLongerSyllables) {
  std::map<std::string, CharacterFacts> facts{
      {"中", {1000, {"2512"}}},  {"重", {400, {"312511", "312512"}}},
      {"钟", {100, {"311152"}}}, {"之", {2000, {"454"}}},
      {"只", {900, {"25134"}}},  {"㐅", {0, {"34"}}}};
  ReadingsOf readings{
      {"中", {{"zhong", '1', 0.98}, {"zhong", '4', 0.02}}},
      {"重", {{"zhong", '4', 0.6}, {"chong", '2', 0.4}}},
      {"钟", {{"zhong", '1', 1}}},
      {"之", {{"zhi", '1', 1}}},
      // A rare reading of a heavy character stays behind the characters commonly read so.
      {"只", {{"zhi", '3', 0.9}, {"zhong", '1', kMinorShare}}},
      {"不在表", {{"zhong", '1', 1}}},
  };
  const ReadingLists lists = buildReadingLists(readings, facts, 2);
  using L = std::vector<std::string>;
  EXPECT_EQ(lists.at("zhong"), (L{"中", "重", "钟", "只"}));
  EXPECT_EQ(lists.at("zhong4"), (L{"重", "中"}));
  EXPECT_EQ(lists.at("zhong1"), (L{"中", "钟", "只"}));
  EXPECT_EQ(lists.at("chong2"), (L{"重"}));
  // Beginnings: at most two more than a whole syllable's own (none for "zh").
  EXPECT_EQ(lists.at("zh"), (L{"之", "中"}));
  EXPECT_EQ(lists.at("zhi"), (L{"之", "只"}));
  EXPECT_EQ(lists.count("zhon"), 1u);
  EXPECT_EQ(lists.count("x"), 0u);
  EXPECT_EQ(annotatedEntry("重", facts.at("重")), "重{丿一丨乙一一 丿一丨乙一丨}");
  EXPECT_EQ(annotatedEntry("x", {}), "x");
}

// An edition's own form (説, written where the sources write 說) reads as the characters it
// stands for, by their use: the source weighs it only as a rare variant.
TEST(Readings, AnEditionsFormReadsAsTheCharactersItStandsFor) {
  std::istringstream in(
      "...\n"
      "說\tsyut3\n"
      "說\tjyut6\t3%\n"
      "説\tjyut6\n"
      "説\tsyut3\t5%\n"
      "雪\tsyut3\n"
      "月\tjyut6\n"
      "爲\twai4\n"
      "爲\twai6\t5%\n"
      "為\twai4\t5%\n"
      "為\twai6\t5%\n"
      "圍\twai4\n"
      "着\tzoek6\n"
      "著\tzyu3\n"
      "參\tsam1\t3%\n"
      "參\tcaam1\n"
      "蔘\tsam1\n"
      "心\tsam1\n"
      "衛\twai6\n");
  const ReadingsOf source = parseRimeReadings(in, "test", true);
  // 説 for 說, 為 for 爲; 著 for 着 and itself; 參 for 蔘 and itself (mostly caam1); 衞, which
  // the source lacks, for 衛.
  const EditionForms forms{{"說", "説"}, {"爲", "為"}, {"着", "著"}, {"蔘", "參"}, {"衛", "衞"}};
  const std::map<std::string, int64_t> uses{{"說", 1000}, {"説", 10},  {"爲", 500}, {"為", 20},
                                            {"着", 600},  {"著", 300}, {"參", 900}, {"蔘", 10}};
  const std::map<std::string, CharacterFacts> facts{
      {"説", {475, {"1"}}}, {"說", {275, {"1"}}}, {"雪", {200, {"1"}}}, {"月", {100, {"1"}}},
      {"為", {700, {"1"}}}, {"爲", {330, {"1"}}}, {"圍", {400, {"1"}}}, {"著", {400, {"1"}}},
      {"着", {230, {"1"}}}, {"參", {800, {"1"}}}, {"蔘", {5, {"1"}}},   {"心", {100, {"1"}}},
      {"衞", {50, {"1"}}},  {"衛", {40, {"1"}}}};
  ReadingsOf edition = source;
  blendFormReadings(edition, forms, uses);
  const ReadingLists before = buildReadingLists(source, facts);
  const ReadingLists after = buildReadingLists(edition, facts);
  using L = std::vector<std::string>;
  struct Case {
    const char* key;
    L before;
    L after;
  } cases[] = {
      // The fault: the variant's own 5% put the edition's heavier form last.
      {"syut3", {"說", "雪", "説"}, {"説", "說", "雪"}},
      {"wai4", {"圍", "爲", "為"}, {"為", "圍", "爲"}},
      // Nor does the variant's own main reading, a rare use, lead any more.
      {"jyut6", {"説", "月", "說"}, {"月", "説", "說"}},
      // A form for two characters reads as both.
      {"zoek6", {"着"}, {"著", "着"}},
      {"zyu3", {"著"}, {"著"}},
      // A form with a use of its own keeps it: 蔘's sam1 is a small part of 參.
      {"sam1", {"心", "參", "蔘"}, {"心", "參", "蔘"}},
      {"caam1", {"參"}, {"參"}},
      // Without uses, a form the source lacks takes the readings of the one it replaces.
      {"wai6", {"衛", "為", "爲"}, {"衞", "衛", "為", "爲"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(before.at(c.key), c.before);
    EXPECT_EQ(after.at(c.key), c.after);
  }
  // The shares are averages over the uses; the replaced characters keep their own readings.
  ASSERT_EQ(edition.at("參").size(), 2u);
  EXPECT_NEAR(edition.at("參")[0].share, (900 * 0.03 + 10) / 910.0, 1e-9);
  EXPECT_NEAR(edition.at("參")[1].share, 900 / 910.0, 1e-9);
  EXPECT_EQ(edition.at("說").size(), source.at("說").size());
  EXPECT_EQ(edition.at("蔘").size(), source.at("蔘").size());
  // No forms, no change.
  ReadingsOf unchanged = source;
  blendFormReadings(unchanged, {}, uses);
  EXPECT_EQ(buildReadingLists(unchanged, facts), before);
}

// A syllable that begins longer ones keeps its own characters first, then each character of
// the longer ones once, however the list grows meanwhile.
TEST(Readings, ASyllableThatBeginsOthersListsEachCharacterOnce) {
  std::map<std::string, CharacterFacts> facts;
  ReadingsOf readings;
  for (int i = 0; i < 40; ++i) {
    const std::string character = utf8::encode(static_cast<char32_t>(0x4E00 + i));
    facts[character] = {100 - i, {"1"}};
    // Every third character is read both ways.
    if (i % 3 == 0 || i < 20) readings[character].push_back({"ba", '1', 1});
    if (i % 3 == 0 || i >= 20) readings[character].push_back({"ban", '1', 1});
  }
  const ReadingLists lists = buildReadingLists(readings, facts);
  const std::vector<std::string>& ba = lists.at("ba");
  EXPECT_EQ(std::set<std::string>(ba.begin(), ba.end()).size(), ba.size());
  EXPECT_EQ(ba.size(), 40u);
  // The syllable's own come first, heaviest first.
  EXPECT_EQ(ba.front(), utf8::encode(0x4E00));
  EXPECT_EQ(ba[26], utf8::encode(0x4E00 + 39));  // the last of its own
  EXPECT_EQ(ba[27], utf8::encode(0x4E00 + 20));  // the first of "ban" alone
  EXPECT_EQ(ba.back(), utf8::encode(0x4E00 + 38));
  // A beginning only: every character by weight, once.
  const std::vector<std::string>& b = lists.at("b");
  ASSERT_EQ(b.size(), 40u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(b[static_cast<size_t>(i)], utf8::encode(0x4E00 + i));
}

}  // namespace
}  // namespace numberinput::tablegen
