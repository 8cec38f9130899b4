// The terminal's text field: commits from the engine and the keys the engine hands back.
#include "frontends/terminal/text_field.h"

#include <gtest/gtest.h>

#include "frontends/common/key_script.h"

namespace numberinput {
namespace {

TEST(TextField, CommitReplacesTheMarkedTextAndIsReportedOnce) {
  TextField field;
  field.setMarkedText("2512", Range{0, 4}, Range{});
  EXPECT_EQ(field.markedRange(), (Range{0, 4}));
  field.insertText("中", Range{});
  EXPECT_EQ(field.markedText(), "");
  EXPECT_EQ(field.markedRange(), Range{});
  field.setMarkedText("1", Range{0, 1}, Range{});
  EXPECT_EQ(field.markedRange(), (Range{1, 1}));  // after the committed text
  EXPECT_EQ(field.takeCommitted(), "中");
  EXPECT_EQ(field.takeCommitted(), "");
  EXPECT_EQ(field.text(), "中");
}

TEST(TextField, KeysHandedBackEditTheTextAsATextFieldWould) {
  TextField field;
  auto steps = parseKeyScript("ab<Return>c <Tab><Esc><Up>𠀀中<BS><BS>d<BS>");
  ASSERT_TRUE(steps);
  for (const ScriptStep& step : *steps) field.typeKey(step.event);
  EXPECT_EQ(field.text(), "ab\nc \t");
  field.typeKey(keyForCharacter("\x7f"));
  field.typeKey(keyForCharacter("\x7f"));
  field.typeKey(keyForCharacter("\x7f"));
  field.typeKey(keyForCharacter("\x7f"));
  EXPECT_EQ(field.text(), "ab");
  for (int i = 0; i < 3; ++i) field.typeKey(keyForCharacter("\x7f"));
  EXPECT_EQ(field.text(), "");
  EXPECT_EQ(field.takeCommitted(), "");  // typed text is no commit
}

TEST(TextField, TheMarkedRangeStartsAfterTheTextInUtf16Units) {
  // The length of the text is kept as it changes, not counted again at every key.
  struct Case {
    const char* script;
    const char* commit;  // then committed
    size_t location;
  } cases[] = {
      {"", "中", 1},      {"", "𠀀", 2},          {"ab<Return>", "𠀀中", 6}, {"𠀀<BS>", "", 0},
      {"a𠀀<BS>", "", 1}, {"中<BS><BS>", "x", 1}, {"<Tab><Esc>", "", 1},
  };
  for (const Case& c : cases) {
    TextField field;
    auto steps = parseKeyScript(c.script);
    ASSERT_TRUE(steps);
    for (const ScriptStep& step : *steps) field.typeKey(step.event);
    field.insertText(c.commit, Range{});
    field.setMarkedText("25", Range{0, 2}, Range{});
    EXPECT_EQ(field.markedRange(), (Range{c.location, 2})) << c.script << " " << c.commit;
  }
}

}  // namespace
}  // namespace numberinput
