#include "tools/tablegen/report.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace numberinput::tablegen {
namespace {

// Ten rows under one code: the tenth is on page 2.
std::vector<Row> tenUnder(int64_t code, const std::vector<std::string>& texts) {
  std::vector<Row> rows;
  int64_t weight = 100;
  for (const auto& text : texts) rows.push_back({code, text, weight--});
  return rows;
}

TEST(Report, CharactersCountTheShortestCodeShowingThemOnPageOne) {
  StrokeData strokes;
  strokes.codes = {{"甲", {"2511"}}, {"癸", {"54313"}}, {"乙", {"5"}}};
  // 甲 is on page 1 of 25; 癸 is 10th under its only code and counts its
  // full length; 乙 is on page 1 of 5; 丙 is not in the table.
  std::vector<Row> rows = {{5, "乙", 3}, {25, "甲", 9}};
  auto crowded = tenUnder(54313, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "癸"});
  rows.insert(rows.end(), crowded.begin(), crowded.end());
  rows.push_back({2511, "甲", 9});

  const Reach reach = measureCharacters(PageIndex(rows), {"甲", "癸", "乙", "丙"}, strokes);
  EXPECT_EQ(reach.asked, 4u);
  EXPECT_EQ(reach.onFirstPage, 2u);
  EXPECT_EQ(reach.absent, 1u);
  EXPECT_DOUBLE_EQ(reach.meanDigits, (2.0 + 5.0 + 1.0) / 3.0);
}

TEST(Report, WordsCountTheirCodeAndAnyCodeShowingThemOnPageOne) {
  // 必然 is 10th under one of its codes and first under the other.
  auto rows = tenUnder(345354, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "必然"});
  rows.push_back({454354, "必然", 1});
  auto crowded = tenUnder(251251, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "中央"});
  rows.insert(rows.end(), crowded.begin(), crowded.end());

  const Reach reach = measureWords(PageIndex(rows), {"必然", "中央"});
  EXPECT_EQ(reach.onFirstPage, 1u);
  EXPECT_EQ(reach.absent, 0u);
  EXPECT_DOUBLE_EQ(reach.meanDigits, 6.0);
}

TEST(Report, MostFrequentSeparatesCharactersFromWords) {
  Vocabulary vocabulary;
  vocabulary.entries = {{"一", 5}, {"中国", 9}, {"丁", 5}, {"中", 7}, {"中國人", 1}, {"人", 0}};
  EXPECT_EQ(mostFrequentCharacters(vocabulary, 3), (std::vector<std::string>{"中", "一", "丁"}));
  EXPECT_EQ(mostFrequentWords(vocabulary, 5), (std::vector<std::string>{"中国", "中國人"}));
  const std::map<std::string, int64_t> weights = {{"国", 16}, {"中", 16}, {"人", 3}};
  EXPECT_EQ(mostFrequentCharacters(weights, 2), (std::vector<std::string>{"中", "国"}));
}

TEST(Report, SpaceAfterTheWholeCodeCommitsOnlyTheFirstRow) {
  StrokeData strokes;
  // 一 (code 1) is first of its code, 十 (12) second; 口 is first under its second stroke order
  // only, which typing its first does not reach; 國 is first of its six-stroke code.
  strokes.codes = {{"一", {"1"}}, {"十", {"12"}}, {"口", {"251", "252"}}, {"國", {"25125115431"}}};
  const std::vector<Row> rows = {{1, "一", 2},   {12, "甲", 2},  {12, "十", 1},    {251, "日", 2},
                                 {251, "口", 1}, {252, "口", 1}, {251251, "國", 1}};
  const SpaceCommits commits =
      measureSpaceAfterFullCode(PageIndex(rows), {"一", "十", "口", "國", "无"}, strokes);
  EXPECT_EQ(commits.asked, 4u);
  EXPECT_EQ(commits.committed, 2u);
  EXPECT_EQ(commits.shortAsked, 3u);
  EXPECT_EQ(commits.shortCommitted, 1u);
  EXPECT_NE(
      formatSpaceCommits("x", commits).find("2/4 = 50.0%; code of five strokes or fewer: 1/3"),
      std::string::npos);
}

TEST(Report, LineSaysWhetherTheGoalIsMet) {
  Reach reach{100, 84, 1, 4.5};
  EXPECT_NE(formatReach("x", reach, 85).find("MISSED by 1.0 points"), std::string::npos);
  EXPECT_NE(formatReach("x", reach, 80).find("met"), std::string::npos);
  EXPECT_NE(formatReach("x", reach, 0).find("84/100 = 84.0%"), std::string::npos);
}

}  // namespace
}  // namespace numberinput::tablegen
