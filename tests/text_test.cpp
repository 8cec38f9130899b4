/*
 * Pins down the UTF-8 text helpers and the key script parser with fixed examples. The text cases
 * turn on characters beyond U+FFFF, which take two UTF-16 units, and on malformed bytes. The
 * script cases check both the steps a good script yields and that a bad one leaves an error
 * message.
 */
#include <gtest/gtest.h>

#include "app/platform/key_script.h"
#include "app/platform/text.h"

namespace numberinput {
namespace {

TEST(Text, CountsUtf16UnitsAndNeverSplitsASurrogatePair) {
  EXPECT_EQ(text::utf16Length(""), 0u);
  EXPECT_EQ(text::utf16Length("中华人民"), 4u);
  EXPECT_EQ(text::utf16Length("a𠀀b"), 4u);  // U+20000 takes two units

  EXPECT_EQ(text::utf16Prefix("中华人民共和国", 3), "中华人");
  EXPECT_EQ(text::utf16Prefix("ab𠀀cd", 3), "ab");  // the pair would straddle the limit
  EXPECT_EQ(text::utf16Prefix("ab𠀀cd", 4), "ab𠀀");
  // The number is how many units to skip from the start, not how many to keep: skipping 1 drops 中
  // and leaves two characters.
  EXPECT_EQ(text::utf16Suffix("中国人", 1), "国人");
  EXPECT_EQ(text::utf16Suffix("𠀀国", 2), "国");
  // Skipping more units than there are gives an empty string.
  EXPECT_EQ(text::utf16Suffix("中", 5), "");
}

TEST(Text, RecognisesDecimalDigitsOfEveryScript) {
  struct Case {
    const char* character;
    // -1 stands for anything but exactly one decimal digit, so two digits, a superscript and an
    // invalid byte all give it.
    int value;
  } cases[] = {{"0", 0},  {"7", 7}, {"１", 1},  {"٣", 3},   {"۹", 9},  {"५", 5},    {"𝟘", 0},
               {"a", -1}, {"", -1}, {"一", -1}, {"12", -1}, {"²", -1}, {"\xFF", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    EXPECT_EQ(text::decimalDigitValue(c.character), c.value);
  }
}

TEST(Text, ValidatesUtf8) {
  EXPECT_TRUE(text::isValidUtf8("中a𠀀"));
  EXPECT_FALSE(text::isValidUtf8("\xE4\xB8"));      // truncated
  EXPECT_FALSE(text::isValidUtf8("\xC0\xAF"));      // overlong
  EXPECT_FALSE(text::isValidUtf8("\xED\xA0\x80"));  // a lone surrogate
}

TEST(KeyScript, ParsesCharactersNamedKeysClicksAndTheMenu) {
  std::string error;
  auto steps = parseKeyScript("25 中<Return><BS><Click:3><Menu><lt>", &error);
  ASSERT_TRUE(steps) << error;
  // The nine steps are 2, 5, space, 中, Return, BS, the click, the menu and the escaped "<".
  ASSERT_EQ(steps->size(), 9u);
  EXPECT_EQ((*steps)[0].event.characters, "2");
  EXPECT_EQ((*steps)[2].event.keyCode, KeyEvent::kSpace);
  EXPECT_EQ((*steps)[3].event.characters, "中");
  EXPECT_EQ((*steps)[4].event.keyCode, KeyEvent::kReturn);
  EXPECT_EQ((*steps)[5].event.keyCode, KeyEvent::kDelete);
  EXPECT_EQ((*steps)[6].kind, ScriptStep::Kind::kClick);
  // Scripts count clicks from 1 and clickIndex from 0, so <Click:3> becomes 2.
  EXPECT_EQ((*steps)[6].clickIndex, 2u);
  EXPECT_EQ((*steps)[7].kind, ScriptStep::Kind::kMenu);
  EXPECT_EQ((*steps)[8].event.characters, "<");
}

TEST(KeyScript, RejectsMalformedScriptsWithAReason) {
  // In turn: a name never closed, an unknown name, and click numbers below and above the accepted
  // range.
  for (const char* bad : {"12<Return", "<Nope>", "<Click:0>", "<Click:12>"}) {
    std::string error;
    EXPECT_FALSE(parseKeyScript(bad, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

}  // namespace
}  // namespace numberinput
