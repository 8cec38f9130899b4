// The terminal's text field: commits from the engine and the keys the engine hands back.
#include "app/terminal/text_field.h"

#include <gtest/gtest.h>

#include "app/platform/key_script.h"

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

}  // namespace
}  // namespace numberinput
