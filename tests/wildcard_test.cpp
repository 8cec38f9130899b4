// The wildcard stroke "6": any one stroke, anywhere in a code, several times.
#include <gtest/gtest.h>

#include "store/wildcard_lookup.h"
#include "tests/harness.h"

namespace numberinput::testing {
namespace {

using Texts = std::vector<std::string>;

// Codes 2112 to 2512 differ in their second stroke. Rows are stored in this order; 戊 is
// stored after 丁 although it is more frequent, so its code's order must win over frequency.
Edition wildcardEdition() {
  Edition e;
  e.characters = {
      {2112, "甲", 100}, {2112, "乙", 20}, {2212, "丙", 300},  {2312, "丁", 50},
      {2312, "戊", 60},  {2412, "己", 50}, {2512, "庚", 400},  {2512, "甲", 10},   // 甲 again
      {1112, "一", 5},   {2, "中", 900},   {21121, "辛", 999}, {2712, "七", 999},  // no stroke 7
  };
  // Forty characters under each of 11111 to 11115, less frequent the later they come.
  int n = 0;
  for (int last = 1; last <= 5; ++last) {
    for (int i = 0; i < 40; ++i, ++n) {
      e.characters.push_back({11110 + last, "字" + std::to_string(n), 10000 - n});
    }
  }
  e.words = {{2112, "甲乙", 5}, {2212, "丙丁", 7}, {251251, "中国", 1000}, {351251, "人国", 3}};
  return e;
}

Edition traditionalEdition() {
  Edition e;
  e.characters = {{2112, "甲", 1}, {2512, "庚", 2}};
  return e;
}

class Wildcard : public ::testing::Test {
 protected:
  FixtureTables tables{wildcardEdition(), traditionalEdition()};
};

TEST_F(Wildcard, PositionsAndCounts) {
  const Texts all4 = {"庚", "丙", "甲", "丁", "戊", "己", "乙"};
  struct Case {
    const char* keys;
    Texts shown;
  } cases[] = {
      {"2612", all4},                                              // one in the middle
      {"6612", {"庚", "丙", "甲", "丁", "戊", "己", "乙", "一"}},  // two at the start
      {"2616", all4},                                              // two apart
      {"2666", all4},                                              // three at the end
      {"6", {"中"}},                                               // a code of one stroke
      {"2661", {"2661"}},           // nothing matches: the digits, as for any code without rows
      {"2766", {"七"}},             // a typed 7 is a 7; a wildcard never is one (2666 above)
      {"26126", {"辛"}},            // the five-stroke code only
      {"2612.", {"丙丁", "甲乙"}},  // words
      {"666666.", {"中国", "人国"}},
      {"666666", {"666666"}},  // no six-stroke character in this table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Engine e;
    e.type(c.keys);
    EXPECT_EQ(e.shown(), c.shown);
    std::string digits = std::string(c.keys).substr(0, std::string(c.keys).find('.'));
    EXPECT_EQ(e.client.markedText, digits);  // the marked text stays the digits typed
  }
}

TEST_F(Wildcard, BoundedAndPagedLikeAnyList) {
  Engine e;
  e.type("11116");
  ASSERT_EQ(e.c().candidates().size(), 10u);  // 90 of the 200 rows, nine a page
  EXPECT_EQ(e.shown().front(), "字0");
  e.type("=========");
  EXPECT_EQ(e.c().pageNumber(), 9u);
  EXPECT_EQ(e.shown().back(), "字89");
  e.type(",9");
  EXPECT_EQ(e.client.inserted, Texts{"字89"});
}

TEST_F(Wildcard, EveryCodeAndIndexGiveTheSameList) {
  for (const char* code : {"6", "66", "2612", "6612", "2616", "6666", "11116", "11166", "61116",
                           "666666", "2661", "26126"}) {
    for (bool words : {false, true}) {
      SCOPED_TRACE(std::string(code) + (words ? " words" : " characters"));
      auto each = WildcardLookup::lookup(true, words, code, WildcardLookup::Method::kEachCode);
      auto index = WildcardLookup::lookup(true, words, code, WildcardLookup::Method::kIndex);
      EXPECT_EQ(each, index);
      EXPECT_LE(each.size(), WildcardLookup::kMaxResults);
    }
  }
  EXPECT_EQ(WildcardLookup::lookup(true, false, "11166", WildcardLookup::Method::kIndex).size(),
            WildcardLookup::kMaxResults);
}

TEST_F(Wildcard, NumeralsAndScriptAsForAnyCode) {
  Engine e;
  e.set("autoChineseDigits", "1");
  e.restart();
  e.type("2612");
  EXPECT_EQ(e.shown(), (Texts{"2612", "二千六百一十二", "贰仟陆佰壹拾贰", "庚", "丙", "甲", "丁",
                              "戊", "己"}));
  Engine t;
  t.set("switchSimplified", "繁體");
  t.restart();
  t.type("2612");
  EXPECT_EQ(t.shown(), (Texts{"庚", "甲"}));
}

TEST_F(Wildcard, TheIndexFollowsTheTablesThatAreOpen) {
  EXPECT_EQ(WildcardLookup::lookup(true, true, "666666", WildcardLookup::Method::kIndex),
            (Texts{"中国", "人国"}));
  Edition other;
  other.words = {{111111, "一一", 1}};
  FixtureTables reopened(other, other);
  EXPECT_EQ(WildcardLookup::lookup(true, true, "666666", WildcardLookup::Method::kIndex),
            Texts{"一一"});
}

}  // namespace
}  // namespace numberinput::testing
