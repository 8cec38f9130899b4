// numberinput-ibus under a private ibus-daemon, as ibus_engine_test.cpp: the context order
// takes the text before the cursor from the client's surrounding text, on the real tables.
#include "tests/frontends/ibus/engine_fixture.h"

namespace numberinput::ibus_testing {
namespace {

// The client offers its surrounding text once the engine asked for it.
void offerSurroundingText(TestContext& context) {
  ibus_input_context_set_capabilities(context.context(),
                                      TestContext::kCapabilities | IBUS_CAP_SURROUNDING_TEXT);
  ASSERT_TRUE(waitFor([&] { return ibus_input_context_needs_surrounding_text(context.context()); }))
      << "the engine never asked for the surrounding text";
}

void setSurroundingText(TestContext& context, const char* text, unsigned cursor) {
  ibus_input_context_set_surrounding_text(context.context(), ibus_text_new_from_string(text),
                                          cursor, cursor);
}

// The first candidate shown for 25, then the code dropped.
std::string firstFor25(TestContext& context) {
  context.table.candidates.clear();
  context.type("25");
  EXPECT_TRUE(waitFor([&] { return context.preedit.text == "25" && context.table.visible; }));
  std::string first = context.table.candidates.empty() ? "" : context.table.candidates[0];
  context.key(IBUS_KEY_BackSpace);
  context.key(IBUS_KEY_BackSpace);
  EXPECT_TRUE(waitFor([&] { return !context.table.visible && context.preedit.text.empty(); }));
  return first;
}

TEST_F(IbusEngineTest, TheTextBeforeTheCursorRanksTheCandidatesWithTheContextOrderOn) {
  const std::string tablesFirst = firstPage(characterRows(25)).front();
  ASSERT_NE(tablesFirst, "国");
  Start how;
  how.defaults = {{"contextOrder", "1"}};
  TestContext& context = start(how);
  offerSurroundingText(context);
  EXPECT_EQ(firstFor25(context), tablesFirst);  // nothing written yet
  setSurroundingText(context, "我们在中", 4);
  EXPECT_EQ(firstFor25(context), "国");
  // The cursor elsewhere in the text: the characters before it count, not those after it.
  setSurroundingText(context, "中。我们", 1);
  EXPECT_EQ(firstFor25(context), "国");
  setSurroundingText(context, "中。我们", 2);
  EXPECT_EQ(firstFor25(context), tablesFirst);
  // A private field takes nothing from the text around the cursor.
  ibus_input_context_set_content_type(context.context(), IBUS_INPUT_PURPOSE_FREE_FORM,
                                      IBUS_INPUT_HINT_PRIVATE);
  setSurroundingText(context, "我们在中", 4);
  EXPECT_EQ(firstFor25(context), tablesFirst);
}

TEST_F(IbusEngineTest, TheContextOrderOffLeavesTheTablesOrderWhateverTheText) {
  const std::string tablesFirst = firstPage(characterRows(25)).front();
  TestContext& context = start();
  offerSurroundingText(context);
  setSurroundingText(context, "我们在中", 4);
  EXPECT_EQ(firstFor25(context), tablesFirst);
  context.type("2512 ");
  ASSERT_TRUE(waitFor([&] { return context.commits.size() == 1; }));
  EXPECT_EQ(firstFor25(context), tablesFirst);
}

// What the engine commits is the context, and a focus change drops it.
TEST_F(IbusEngineTest, TheContextOrderFollowsCommitsAndIsDroppedAtFocusChange) {
  const std::string tablesFirst = firstPage(characterRows(25)).front();
  Start how;
  how.defaults = {{"contextOrder", "1"}};
  TestContext& context = start(how);
  context.type("2512 ");
  ASSERT_TRUE(waitFor([&] { return context.commits.size() == 1; }));
  EXPECT_EQ(firstFor25(context), "国");
  context.type("2512 ");
  ASSERT_TRUE(waitFor([&] { return context.commits.size() == 2; }));
  context.focusOut();
  context.focusIn();
  EXPECT_EQ(firstFor25(context), tablesFirst);
}

}  // namespace
}  // namespace numberinput::ibus_testing
