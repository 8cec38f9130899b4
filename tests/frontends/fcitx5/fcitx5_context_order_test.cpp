// The numberinput addon in a Fcitx5 instance of the test process, as fcitx5_addon_test.cpp: the
// context order takes the text before the cursor from the context's surrounding text, on the
// real tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/frontends/fcitx5/test_instance.h"
#include "tests/support/table_queries.h"

namespace numberinput::fcitx5_testing {
namespace {

using numberinput::testing::characterRows;
using numberinput::testing::firstPage;

constexpr fcitx::CapabilityFlags kSurrounding{fcitx::CapabilityFlag::Preedit,
                                              fcitx::CapabilityFlag::SurroundingText};

// The first candidate shown for 25, then the code dropped.
std::string firstFor25(TestContext& context) {
  context.type("25");
  const std::vector<std::string> shown = context.candidates();
  context.type("<BS><BS>");
  EXPECT_EQ(context.preedit(), "");
  return shown.empty() ? "" : shown.front();
}

void setSurroundingText(TestContext& context, const std::string& text, unsigned cursor) {
  context.ic().surroundingText().setText(text, cursor, cursor);
  context.ic().updateSurroundingText();
}

TEST(Fcitx5ContextOrder, TheTextBeforeTheCursorRanksTheCandidates) {
  const std::string tablesFirst = firstPage(characterRows(25)).front();
  ASSERT_NE(tablesFirst, "国");
  TestInstance fcitx(TestInstance::Setup{{{"contextOrder", "1"}}});
  TestContext& editor = fcitx.open("editor", kSurrounding);
  EXPECT_EQ(firstFor25(editor), tablesFirst);
  setSurroundingText(editor, "我们在中", 4);
  EXPECT_EQ(firstFor25(editor), "国");
  setSurroundingText(editor, "中。我们", 1);
  EXPECT_EQ(firstFor25(editor), "国");
  setSurroundingText(editor, "中。我们", 2);
  EXPECT_EQ(firstFor25(editor), tablesFirst);
  // After a reset (a click elsewhere) the text before the cursor counts again, even unchanged.
  setSurroundingText(editor, "我们在中", 4);
  EXPECT_EQ(firstFor25(editor), "国");
  editor.type("2512 ");  // 中国, the surrounding text not updated
  editor.ic().reset();
  EXPECT_EQ(firstFor25(editor), "国");

  // Without surrounding text: what the addon commits, dropped at a reset and at focus change.
  TestContext& terminal = fcitx.open("terminal", fcitx::CapabilityFlag::Preedit);
  terminal.type("2512 ");
  EXPECT_EQ(firstFor25(terminal), "国");
  terminal.ic().reset();
  EXPECT_EQ(firstFor25(terminal), tablesFirst);
  terminal.type("2512 ");
  terminal.focusOut();
  terminal.focusIn();
  EXPECT_EQ(firstFor25(terminal), tablesFirst);

  // A sensitive field takes nothing from its text.
  TestContext& hidden =
      fcitx.open("private", fcitx::CapabilityFlags{fcitx::CapabilityFlag::Preedit,
                                                   fcitx::CapabilityFlag::SurroundingText,
                                                   fcitx::CapabilityFlag::Sensitive});
  setSurroundingText(hidden, "我们在中", 4);
  EXPECT_EQ(firstFor25(hidden), tablesFirst);
  hidden.type("2512 ");
  EXPECT_EQ(firstFor25(hidden), tablesFirst);
}

TEST(Fcitx5ContextOrder, OffTheTablesOrderStandsWhateverTheText) {
  const std::string tablesFirst = firstPage(characterRows(25)).front();
  TestInstance fcitx;
  TestContext& editor = fcitx.open("editor", kSurrounding);
  setSurroundingText(editor, "我们在中", 4);
  EXPECT_EQ(firstFor25(editor), tablesFirst);
  editor.type("2512 ");
  EXPECT_EQ(firstFor25(editor), tablesFirst);
}

}  // namespace
}  // namespace numberinput::fcitx5_testing
