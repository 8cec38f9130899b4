// The Fcitx5 addon in process: the lookup by reading shows each candidate's strokes as a
// segment that is never committed.
#include <gtest/gtest.h>

#include "tests/frontends/fcitx5/test_instance.h"

namespace numberinput::fcitx5_testing {
namespace {

TEST(Fcitx5Addon, ReadingLookupShowsTheStrokesAsASegmentBesideTheCharacter) {
  TestInstance::Setup setup;
  setup.defaults = {{"readingLookup", "jyutping"}, {"autoComplete", "0"}};
  TestInstance fcitx(setup);
  TestContext& context = fcitx.open("editor", fcitx::CapabilityFlag::Preedit);
  context.type("`hoeng1");
  ASSERT_TRUE(context.listShown());
  EXPECT_EQ(context.preedit(), "`hoeng1");
  auto list = context.ic().inputPanel().candidateList();
  const fcitx::Text& text = list->candidate(0).text();
  ASSERT_EQ(text.size(), 2u);
  EXPECT_EQ(text.stringAt(0), "香");
  EXPECT_EQ(text.stringAt(1), "〔丿一丨丿丶丨〕");  // 香 is 312342 in the tables
  EXPECT_TRUE(text.formatAt(1).test(fcitx::TextFormatFlag::DontCommit));
  context.click(0);
  EXPECT_EQ(context.commits, std::vector<std::string>{"香"});
  // Backspace back to the backtick leaves the lookup without a commit.
  context.type("`zung<BS><BS><BS><BS><BS>");
  EXPECT_FALSE(context.listShown());
  EXPECT_EQ(context.preedit(), "");
  EXPECT_EQ(context.commits, std::vector<std::string>{"香"});
}

TEST(Fcitx5Addon, WithReadingLookupOffTheBacktickReachesTheApplication) {
  TestInstance fcitx;
  TestContext& context = fcitx.open("editor", fcitx::CapabilityFlag::Preedit);
  EXPECT_EQ(context.type("`"), std::vector<bool>{false});
}

}  // namespace
}  // namespace numberinput::fcitx5_testing
