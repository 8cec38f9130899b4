#include "tools/tablegen/codes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace numberinput::tablegen {
namespace {

TEST(StrokesToDigits, MapsLettersAndRejectsAnythingElse) {
  struct Case {
    const char* letters;
    std::optional<std::string> digits;
  };
  const Case cases[] = {
      {"hspnz", "12345"},
      {"szhs", "2512"},                // 中
      {"zzhhhszhhsh", "55111251121"},  // longer than a code: all strokes kept here
      {"pznnn6zznzn", std::nullopt},   // the stray digit in the Debian data
      {"hsx", std::nullopt},
      {"HSP", std::nullopt},
      {"h s", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(strokesToDigits(c.letters), c.digits) << c.letters;
  }
}

TEST(CharacterCode, KeepsAtMostSixStrokes) {
  EXPECT_EQ(characterCode("1"), "1");
  EXPECT_EQ(characterCode("251251"), "251251");
  EXPECT_EQ(characterCode("4111251251"), "411125");
}

TEST(WordCodes, TakesStrokesByWordLength) {
  struct Case {
    const char* word;
    std::vector<std::vector<std::string>> characters;
    std::string code;
  };
  const Case cases[] = {
      // Two characters: three strokes each.
      {"中国", {{"2512"}, {"25112141"}}, "251251"},
      // Fewer strokes than asked: all there are.
      {"一样", {{"1"}, {"1234143112"}}, "1123"},
      {"人口", {{"34"}, {"251"}}, "34251"},
      // Three characters: two strokes each.
      {"计算机", {{"4521"}, {"31431425111132"}, {"123435"}}, "453112"},
      {"一二三", {{"1"}, {"11"}, {"111"}}, "11111"},
      // Four: 2 + 2 + 1 of the first three and 1 of the last.
      {"中华民族", {{"2512"}, {"3235"}, {"51515"}, {"41533131134"}}, "253254"},
      // Five: the fourth character contributes nothing, the last its first stroke.
      {"中华人民共和国",
       {{"2512"}, {"3235"}, {"34"}, {"51515"}, {"122134"}, {"31234251"}, {"25112141"}},
       "253232"},
      {"five, short middle", {{"12"}, {"3"}, {"51"}, {"22"}, {"43"}}, "12354"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wordCodes(c.characters, 16), std::vector<std::string>{c.code}) << c.word;
  }
}

TEST(WordCodes, SeveralStrokeOrdersGiveEveryCombination) {
  // The first character has two orders differing within the strokes taken,
  // the second two orders that agree on them: two codes, not four.
  const std::vector<std::vector<std::string>> characters = {{"4534", "3454"}, {"12511", "12534"}};
  size_t combinations = 0;
  EXPECT_EQ(wordCodes(characters, 16, &combinations),
            (std::vector<std::string>{"453125", "345125"}));
  EXPECT_EQ(combinations, 2u);
}

TEST(WordCodes, BoundCutsCombinationsInGivenOrder) {
  const std::vector<std::vector<std::string>> characters = {
      {"11", "22"}, {"33", "44"}, {"55", "12"}};
  size_t combinations = 0;
  EXPECT_EQ(wordCodes(characters, 3, &combinations),
            (std::vector<std::string>{"113355", "113312", "114455"}));
  EXPECT_EQ(combinations, 8u);
}

TEST(WordCodes, NothingForSingleCharactersOrMissingCodes) {
  EXPECT_TRUE(wordCodes({{"2512"}}, 16).empty());
  EXPECT_TRUE(wordCodes({{"2512"}, {}}, 16).empty());
}

TEST(CodeValue, ReadsDigitsAsInteger) {
  EXPECT_EQ(codeValue("2512"), 2512);
  EXPECT_EQ(codeValue("555555"), 555555);
}

}  // namespace
}  // namespace numberinput::tablegen
