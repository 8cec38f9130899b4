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
  const std::vector<Row> expected = {
      {1, "戊", 100},     {1, "甲", 50},  // prefix: two heaviest
      {2, "戊", 100},     {12, "戊", 100},   {12, "甲", 50},
      {12, "丙", 30},                                          // 丙's own code lists it
      {21, "戊", 100},    {121, "甲", 50},   {121, "乙", 40},  // 丁 (weight 0) left out
      {123, "戊", 100},   {123, "己", 10},   {1211, "乙", 40},
      {1212, "丁", 0},    {1234, "戊", 100}, {1234, "己", 10},
      {12345, "戊", 100}, {12345, "己", 10}, {123456, "己", 10},
      {123456, "庚", 5},  {123456, "辛", 5},  // all of its own, ties by text
  };
  EXPECT_EQ(buildCharacterRows(characters, weights, data, 2), expected);
}

TEST(CharacterRows, RepeatedFullCodeListsTheCharacterOnce) {
  // Two stroke orders that differ only after the sixth stroke.
  const StrokeData data = strokes({{"國", {"25125115431", "25125115341"}}});
  const auto rows = buildCharacterRows({"國"}, {{"國", 7}}, data, 8);
  EXPECT_EQ(rows.size(), 6u);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].srm, codeValue(std::string("251251").substr(0, i + 1)));
  }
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
