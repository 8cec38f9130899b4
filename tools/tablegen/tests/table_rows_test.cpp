#include "tools/tablegen/table_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/tablegen/codes.h"

namespace numberinput::tablegen {
namespace {

StrokeData strokes(std::map<std::string, std::vector<std::string>> codes) {
  StrokeData data;
  data.codes = std::move(codes);
  return data;
}

// Each code's characters in the order the engine reads them; PD must count down to 1 within
// every code, so that the index read by PD, largest first, gives the same order.
std::map<int64_t, std::vector<std::string>> listed(const std::vector<Row>& rows) {
  std::map<int64_t, std::vector<std::string>> out;
  for (size_t i = 0; i < rows.size(); ++i) {
    const bool last = i + 1 == rows.size() || rows[i + 1].srm != rows[i].srm;
    const int64_t next = last ? 0 : rows[i + 1].pd;
    EXPECT_EQ(rows[i].pd, next + 1) << rows[i].srm;
    out[rows[i].srm].push_back(rows[i].hz);
  }
  return out;
}

using Listing = std::map<int64_t, std::vector<std::string>>;

TEST(CharacterRows, EachRowNamesTheFullCodeThatContinuesItsCode) {
  // 里 has two stroke orders; 黑 stands before it in the list of 251112, so every code both
  // orders continue gives 里 the other one. A code only one order continues gives that one.
  const StrokeData data = strokes(
      {{"里", {"251112", "251121"}}, {"黑", {"251112"}}, {"中", {"2512"}}, {"己", {"1234567"}}});
  const std::set<std::string> characters = {"里", "黑", "中", "己"};
  const std::map<std::string, int64_t> weights = {{"里", 50}, {"黑", 90}, {"中", 70}, {"己", 5}};
  std::map<std::pair<int64_t, std::string>, std::string> full;
  for (const Row& row : buildCharacterRows(characters, weights, {}, data, {})) {
    full[std::make_pair(row.srm, row.hz)] = row.code;
  }
  struct Case {
    int64_t code;
    const char* character;
    const char* full;
  } cases[] = {
      {2, "里", "251121"},      {25, "里", "251121"},     {2511, "里", "251121"},
      {25111, "里", "251112"},  {251112, "里", "251112"}, {251121, "里", "251121"},
      {251112, "黑", "251112"}, {25, "中", "2512"},       {2512, "中", "2512"},
      {123456, "己", "123456"},  // the first six strokes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(full[std::make_pair(c.code, std::string(c.character))], c.full)
        << c.code << " " << c.character;
  }
}

TEST(CharacterRows, PrefixesKeepTheHeaviestAndFullCodesKeepAll) {
  const StrokeData data = strokes({
      {"甲", {"121"}},
      {"乙", {"1211"}},
      {"丙", {"12"}},
      {"丁", {"1212"}},
      {"戊", {"12345", "21"}},  // two stroke orders
      {"己", {"1234567"}},      // seven strokes: full code is the first six
      {"庚", {"1234568"}},
      {"辛", {"1234569"}},
  });
  const std::set<std::string> characters = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "无"};
  const std::map<std::string, int64_t> weights = {{"甲", 50}, {"乙", 40}, {"丙", 30}, {"戊", 100},
                                                  {"己", 10}, {"庚", 5},  {"辛", 5}};
  const Listing expected = {
      {1, {"戊", "甲"}},                                // prefix: two heaviest
      {2, {"戊"}},           {12, {"戊", "甲", "丙"}},  // 丙's own code lists it after the two
      {21, {"戊"}},          {121, {"甲", "乙"}},       // 丁 (weight 0) left out
      {123, {"戊", "己"}},   {1211, {"乙"}},
      {1212, {"丁"}},        {1234, {"戊", "己"}},
      {12345, {"戊", "己"}}, {123456, {"己", "庚", "辛"}},  // all of its own, ties by text
  };
  const CharacterLayout layout{.firstPage = 2, .prefixLimit = 2, .yieldServed = false};
  EXPECT_EQ(listed(buildCharacterRows(characters, weights, {}, data, layout)), expected);
}

TEST(CharacterRows, FirstPageThenTheRestOfItsOwnThenMoreUpToTheLimit) {
  const StrokeData data = strokes({{"甲", {"12"}},
                                   {"乙", {"13"}},
                                   {"丙", {"14"}},
                                   {"丁", {"1"}},
                                   {"戊", {"15"}},
                                   {"己", {"152"}}});
  const std::map<std::string, int64_t> weights = {{"甲", 90}, {"乙", 80}, {"丙", 70},
                                                  {"丁", 5},  {"戊", 60}, {"己", 50}};
  std::set<std::string> characters;
  for (const auto& [character, weight] : weights) characters.insert(character);
  // Under "1": the two heaviest, then 丁 (whose whole code it is), then two more; 己 is past
  // the limit of four.
  const CharacterLayout layout{.firstPage = 2, .prefixLimit = 4, .yieldServed = false};
  EXPECT_EQ(listed(buildCharacterRows(characters, weights, {}, data, layout)).at(1),
            (std::vector<std::string>{"甲", "乙", "丁", "丙", "戊"}));
}

TEST(CharacterRows, CharactersAShorterCodeOffersAsCheaplyMakeWay) {
  const StrokeData data = strokes({{"甲", {"12"}}, {"乙", {"123"}}, {"丙", {"124"}}});
  const std::map<std::string, int64_t> weights = {{"甲", 90}, {"乙", 80}, {"丙", 70}};
  const std::set<std::string> characters = {"甲", "乙", "丙"};
  const CharacterLayout plain{.firstPage = 1, .prefixLimit = 2, .yieldServed = false};
  const CharacterLayout yielding{.firstPage = 1, .prefixLimit = 2, .yieldServed = true};
  // "1" offers 甲 for 2 keys (1, Space) and 乙 for 3 (1, ",", 2). Under "12" 乙 would cost at
  // least 3 keys too, so it makes way for 丙, which "1" does not list; 甲 keeps first place on
  // its own code although "1" offers it more cheaply.
  const Listing plainRows = listed(buildCharacterRows(characters, weights, {}, data, plain));
  const Listing yieldingRows = listed(buildCharacterRows(characters, weights, {}, data, yielding));
  EXPECT_EQ(plainRows.at(1), yieldingRows.at(1));
  EXPECT_EQ(plainRows.at(12), (std::vector<std::string>{"甲", "乙"}));
  EXPECT_EQ(yieldingRows.at(12), (std::vector<std::string>{"甲", "丙"}));
  EXPECT_EQ(yieldingRows.at(123), (std::vector<std::string>{"乙"}));
  // The place orders a code; every row also carries its character's weight, which ranks it
  // when several codes are merged.
  for (const Row& row : buildCharacterRows(characters, weights, {}, data, yielding)) {
    SCOPED_TRACE(row.hz + " under " + std::to_string(row.srm));
    EXPECT_EQ(row.wt, weights.at(row.hz));
  }
}

TEST(CharacterRows, UnrankedCharactersOnlyUnderTheirFullCodeAfterTheRanked) {
  const StrokeData data =
      strokes({{"甲", {"1234"}}, {"乙", {"1234"}}, {"貙", {"1234", "12345678"}}, {"騧", {"1234"}}});
  const std::set<std::string> ranked = {"甲", "乙"};
  const std::set<std::string> every = {"甲", "乙", "貙", "騧", "无"};
  const auto rows = listed(buildCharacterRows(ranked, {{"甲", 5}}, every, data,
                                              CharacterLayout{.firstPage = 8, .prefixLimit = 8}));
  // 乙 weighs nothing but is ranked; the others follow in text order, 貙 under both its codes.
  EXPECT_EQ(rows.at(1234), (std::vector<std::string>{"甲", "乙", "貙", "騧"}));
  EXPECT_EQ(rows.at(123456), (std::vector<std::string>{"貙"}));
  EXPECT_EQ(rows.at(1), (std::vector<std::string>{"甲", "乙"}));
  EXPECT_EQ(rows.count(12345), 0u);
}

TEST(CharacterRows, RepeatedFullCodeListsTheCharacterOnce) {
  // Two stroke orders that differ only after the sixth stroke.
  const StrokeData data =
      strokes({{"國", {"25125115431", "25125115341"}}, {"囯", {"2512511", "2512512"}}});
  const auto rows = buildCharacterRows({"國"}, {{"國", 7}}, {"國", "囯"}, data, CharacterLayout{});
  EXPECT_EQ(rows.size(), 7u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(rows[i].srm, codeValue(std::string("251251").substr(0, i + 1)));
  }
  EXPECT_EQ(rows[6], (Row{251251, "囯", 1}));
}

TEST(CharacterRows, WeightsCountAloneOrEveryOccurrence) {
  Vocabulary vocabulary;
  vocabulary.entries = {{"中", 9}, {"中国", 5}, {"国中国", 2}};
  EXPECT_EQ(characterWeights(vocabulary, CharacterWeighting::kAlone),
            (std::map<std::string, int64_t>{{"中", 9}}));
  EXPECT_EQ(characterWeights(vocabulary, CharacterWeighting::kAllOccurrences),
            (std::map<std::string, int64_t>{{"中", 16}, {"国", 9}}));
}

TEST(WordRows, EveryCodeOfEveryTypeableWordInStorageOrder) {
  const StrokeData data = strokes({
      {"中", {"2512"}},
      {"国", {"25112141"}},
      {"央", {"25134"}},
      {"必", {"45434", "34544"}},  // two orders
      {"然", {"35441344444"}},
  });
  Vocabulary vocabulary;
  vocabulary.entries = {
      {"中", 900},                                // single character: not a word
      {"中国", 500}, {"中央", 80}, {"中國", 70},  // 國 has no code here
      {"必然", 60},  {"国中", 80},
  };
  const WordRows words = buildWordRows(vocabulary, data, 16);
  const std::vector<Row> expected = {
      {251251, "中国", 500}, {251251, "中央", 80}, {251251, "国中", 80},  // ties by text
      {345354, "必然", 60},  {454354, "必然", 60},
  };
  EXPECT_EQ(words.rows, expected);
  EXPECT_EQ(words.words, 4u);
  EXPECT_EQ(words.withoutCode, 1u);
  EXPECT_EQ(words.combinationsCut, 0u);

  const WordRows bounded = buildWordRows(vocabulary, data, 1);
  EXPECT_EQ(bounded.combinationsCut, 1u);
  EXPECT_EQ(std::count_if(bounded.rows.begin(), bounded.rows.end(),
                          [](const Row& row) { return row.hz == "必然"; }),
            1);
}

}  // namespace
}  // namespace numberinput::tablegen
