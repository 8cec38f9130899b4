// numberinput-ibus under a private ibus-daemon: the lookup by reading shows each candidate's
// strokes as an annotation, never committed.
#include <algorithm>

#include "tests/frontends/ibus/engine_fixture.h"

namespace numberinput::ibus_testing {
namespace {

TEST_F(IbusEngineTest, ReadingLookupShowsTheStrokesAsAnAnnotationAndCommitsTheCharacter) {
  Start how;
  how.defaults = {{"readingLookup", "pinyin"}, {"autoComplete", "0"}};
  TestContext& context = start(how);
  context.type("`zhong");
  ASSERT_TRUE(waitFor([&] {
    return context.table.visible && !context.table.candidates.empty() &&
           context.preedit.text == "`zhong";
  })) << ::testing::PrintToString(context.table.candidates);
  // The strokes follow in brackets, as the hints are drawn; the highlighted first row keeps the
  // theme's colours, the others draw them in a quieter one.
  EXPECT_EQ(context.table.candidates[0], "中〔丨乙一丨〕");
  EXPECT_EQ(context.table.annotations[0], "");
  ASSERT_GT(context.table.candidates.size(), 1u);
  const std::string& second = context.table.candidates[1];
  ASSERT_NE(second.find("〔"), std::string::npos) << second;
  EXPECT_EQ(context.table.annotations[1], second.substr(second.find("〔")));
  context.type(" ");
  ASSERT_TRUE(waitFor([&] { return context.commits.size() == 1; }));
  EXPECT_EQ(context.commits[0], "中");  // the strokes are shown only
  // Escape leaves a lookup without a commit.
  context.type("`xiang");
  ASSERT_TRUE(waitFor([&] { return context.preedit.text == "`xiang"; }));
  context.key(IBUS_KEY_Escape);
  ASSERT_TRUE(waitFor([&] { return context.preedit.text.empty(); }));
  EXPECT_EQ(context.commits.size(), 1u);
}

TEST_F(IbusEngineTest, WithReadingLookupOffTheBacktickReachesTheApplication) {
  TestContext& context = start();
  EXPECT_FALSE(context.key(IBUS_KEY_grave));
}

}  // namespace
}  // namespace numberinput::ibus_testing
