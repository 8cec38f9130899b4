#include "store/context_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace numberinput::context {
namespace {

std::vector<std::string> ranked(const std::vector<std::string_view>& head,
                                const std::vector<Follower>& fitting, const Blend& blend = {}) {
  std::vector<std::string_view> out;
  rank(head, fitting, blend, out);
  return {out.begin(), out.end()};
}

TEST(ContextOrder, PackedFollowersReadBackAndADamagedTailIsLeftOut) {
  std::string packed;
  packFollower(packed, "国", 3, "251112");
  packFollower(packed, "岁", 400, "252354 2523");  // the cost is kept within a byte
  std::vector<Follower> out;
  parseFollowers(packed, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].text, "国");
  EXPECT_EQ(out[0].cost, 3);
  EXPECT_EQ(out[1].codes, "252354 2523");
  EXPECT_EQ(out[1].cost, kMaxCost);
  for (size_t cut = 1; cut < packed.size(); ++cut) {
    parseFollowers(std::string_view(packed).substr(0, cut), out);
    EXPECT_LE(out.size(), 1u) << cut;
  }
  parseFollowers(std::string("\0\x05"
                             "1\0",
                             4),
                 out);  // no text
  EXPECT_TRUE(out.empty());
}

TEST(ContextOrder, AContextOfOneOrTwoCharactersHasAKeyOfItsOwn) {
  EXPECT_EQ(contextKey("中"), 0x4E2D);
  EXPECT_EQ(contextKey("中国"), ((0x4E2DLL + 1) << 21) | 0x56FD);
  EXPECT_NE(contextKey("国中"), contextKey("中国"));
  EXPECT_GT(contextKey("一一"), contextKey("\U0010FFFF"));  // above every code point
  EXPECT_EQ(contextKey("𠀀"), 0x20000);
  for (const char* bad : {"", "中国人", "\xE4\xB8", "\xFF", "\xC0\x80"}) {
    EXPECT_EQ(contextKey(bad), -1) << bad;
  }
}

TEST(ContextOrder, AFollowerFitsWhenOneOfItsCodesBeginsWithTheDigitsTyped) {
  struct Case {
    const char* codes;
    const char* typed;
    bool fits;
  } cases[] = {{"251112", "2", true},
               {"251112", "251112", true},
               {"251112", "2511122", false},
               {"252354 2523", "2523", true},
               {"252354 2523", "25235", true},
               {"252354 2523", "3", false},
               {"", "2", false}};
  for (const auto& c : cases) EXPECT_EQ(fitsCode(c.codes, c.typed), c.fits) << c.codes << c.typed;
}

TEST(ContextOrder, AGrownCodeIsCheckedFromTheFirstCodeThatFittedBefore) {
  constexpr size_t kNone = std::string_view::npos;
  struct Case {
    const char* codes;
    const char* typed;
    size_t known;  // digits the first code is known to begin with
    size_t at;
  } cases[] = {{"251112", "25", 1, 0},
               {"251112", "26", 1, kNone},
               // The first code stops fitting: a later one that fits is found from its start.
               {"252354 2523 25", "2523", 3, 0},
               {"252354 2523 25", "25235", 4, 0},
               {"252354 2524 25", "2524", 3, 7},
               {"252354 2524", "2525", 3, kNone},
               {"24 2523", "25", 1, 3},
               // Nothing known yet: the same as fitsCode, with where the fitting code starts.
               {"3 25 251", "251", 0, 5},
               {"", "2", 0, kNone},
               {"", "", 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(fittingCodeAt(c.codes, c.typed, c.known), c.at) << c.codes << " / " << c.typed;
    EXPECT_EQ(fittingCodeAt(c.codes, c.typed, 0), c.at) << c.codes << " / " << c.typed;
  }
}

// Reading only the followers that fit gives what reading them all and keeping those that fit
// gives, on every cut of a row (a damaged tail) and for what a code may hold.
TEST(ContextOrder, TheFollowersThatFitReadInOnePassAsReadAllThenFiltered) {
  std::string packed;
  packFollower(packed, "国", 3, "251112");
  packFollower(packed, "岁", 40, "252354 2523 2");
  packFollower(packed, "人", 7, "34");
  packFollower(packed, "无", 9, "");
  packFollower(packed, "么", 12, "35 25 ");
  packFollower(packed, "中", 2, "2512");
  auto expected = [](std::string_view row, std::string_view typed) {
    std::vector<Follower> all;
    parseFollowers(row, all);
    std::vector<Follower> out;
    for (Follower f : all) {
      const size_t at = fittingCodeAt(f.codes, typed, 0);
      if (at == std::string_view::npos) continue;
      f.codes.remove_prefix(at);
      out.push_back(f);
    }
    return out;
  };
  std::vector<Follower> out;
  for (const char* typed : {"2", "25", "2523", "25235", "3", "34", "6", "", "25 ", "2512"}) {
    for (size_t cut = 0; cut <= packed.size(); ++cut) {
      const std::string_view row = std::string_view(packed).substr(0, cut);
      const std::vector<Follower> want = expected(row, typed);
      parseFitting(row, typed, out);
      ASSERT_EQ(out.size(), want.size()) << typed << " cut " << cut;
      for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(out[i].text, want[i].text) << typed << " cut " << cut;
        EXPECT_EQ(out[i].cost, want[i].cost) << typed << " cut " << cut;
        EXPECT_EQ(out[i].codes, want[i].codes) << typed << " cut " << cut;
      }
    }
  }
  parseFitting(packed, "25", out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[1].codes, "252354 2523 2");
  EXPECT_EQ(out[2].text, "么");
  EXPECT_EQ(out[2].codes, "25 ");
}

TEST(ContextOrder, TheBlendWeighsTheListsOrderAgainstTheContext) {
  const std::vector<std::string_view> head = {"里", "日", "县", "回", "水", "同"};
  // Nothing fits: the tables' order stands, nothing is ranked.
  EXPECT_TRUE(ranked(head, {}).empty());
  // A likely follower that the list holds comes first; one outside it comes forward too.
  const std::vector<Follower> likely = {{"同", 4, "2512"}, {"国", 6, "2511"}};
  EXPECT_EQ(ranked(head, likely),
            (std::vector<std::string>{"同", "国", "里", "日", "县", "回", "水"}));
  Blend listedOnly;
  listedOnly.bringUnlisted = false;
  EXPECT_EQ(ranked(head, likely, listedOnly),
            (std::vector<std::string>{"同", "里", "日", "县", "回", "水"}));
  // Without weight the context keeps the window's order and adds its followers after it (同,
  // sixth, counts as placed just after the window).
  Blend none;
  none.weight = 0;
  none.window = 3;
  EXPECT_EQ(ranked(head, likely, none), (std::vector<std::string>{"里", "日", "县", "同", "国"}));
  // What keeps its place at the end stays in the list; nothing moves, nothing is ranked.
  EXPECT_EQ(ranked(head, {{"日", 2, "2511"}}), (std::vector<std::string>{"日", "里"}));
  EXPECT_TRUE(ranked(head, {{"里", 2, "2511"}}).empty());
  // An unlikely follower does not pass the list's first entries.
  const std::vector<Follower> unlikely = {{"国", 200, "2511"}};
  const auto order = ranked(head, unlikely);
  EXPECT_EQ(order.front(), "里");
  EXPECT_EQ(order.back(), "国");
}

}  // namespace
}  // namespace numberinput::context
