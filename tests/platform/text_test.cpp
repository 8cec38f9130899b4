#include <gtest/gtest.h>

#include "frontends/common/key_script.h"
#include "platform/candidate_panel.h"
#include "platform/text.h"

namespace numberinput {
namespace {

TEST(Text, CountsUtf16UnitsAndNeverSplitsASurrogatePair) {
  EXPECT_EQ(text::utf16Length(""), 0u);
  EXPECT_EQ(text::utf16Length("中华人民"), 4u);
  EXPECT_EQ(text::utf16Length("a𠀀b"), 4u);  // U+20000 takes two units

  EXPECT_EQ(text::utf16Prefix("中华人民共和国", 3), "中华人");
  EXPECT_EQ(text::utf16Prefix("ab𠀀cd", 3), "ab");  // the pair would straddle the limit
  EXPECT_EQ(text::utf16Prefix("ab𠀀cd", 4), "ab𠀀");
  EXPECT_EQ(text::utf16Suffix("中国人", 1), "国人");
  EXPECT_EQ(text::utf16Suffix("𠀀国", 2), "国");
  EXPECT_EQ(text::utf16Suffix("中", 5), "");
}

TEST(Text, RecognisesDecimalDigitsOfEveryScript) {
  struct Case {
    const char* character;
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

// Fields kept on one line: each control character and the backslash written as an escape,
// every escape letter read back as its character, and no other letter taken for one.
TEST(Text, EscapesKeepAFieldOnOneLineAndReadBack) {
  std::string out = "kept ";
  text::appendEscaped(out, "a\\b\tc\nd\re 中𠀀\"");
  EXPECT_EQ(out, "kept a\\\\b\\tc\\nd\\re 中𠀀\"");
  EXPECT_EQ(out.find_first_of("\t\n\r"), std::string::npos);
  for (const auto& [letter, character] :
       {std::pair{'\\', '\\'}, std::pair{'t', '\t'}, std::pair{'n', '\n'}, std::pair{'r', '\r'}}) {
    EXPECT_EQ(text::escapedCharacter(letter), character) << letter;
    EXPECT_EQ(text::escapeLetter(character), letter) << letter;
  }
  for (char letter : {'s', 'q', 'T', '0', '"', ' '}) {
    EXPECT_EQ(text::escapedCharacter(letter), std::nullopt) << letter;
    EXPECT_EQ(text::escapeLetter(letter), std::nullopt) << letter;
  }
}

TEST(Text, TrimsBlanksOnlyAtBothEnds) {
  EXPECT_EQ(text::trimBlanks(" \t a b\t \t"), "a b");
  EXPECT_EQ(text::trimBlanks("\na\r"), "\na\r");  // line ends are no blanks
  EXPECT_EQ(text::trimBlanks(" \t "), "");
  EXPECT_EQ(text::trimBlanks("\u3000中\u3000"), "\u3000中\u3000");
}

// A page's hints come beside its texts: each entry's part of the buffer, its own annotation
// and its hint drawn together, and the one-text form traces write.
TEST(Text, StrokeHintsAreShownBesideTheTextAndItsOwnAnnotation) {
  const PageHints hints{"一丨丿", {6, 6, 9}};
  EXPECT_EQ(hints[0], "一丨");
  EXPECT_EQ(hints[1], "");
  EXPECT_EQ(hints[2], "丿");
  EXPECT_EQ(hints[3], "");  // past the last entry
  EXPECT_EQ(hints.joined({"中", "串", "么"}),
            (std::vector<std::string>{"中{一丨}", "串", "么{丿}"}));
  EXPECT_EQ(PageHints{}.joined({"中"}), std::vector<std::string>{"中"});

  struct Case {
    const char* candidate;
    const char* hint;
    const char* text;
    const char* annotation;
  } cases[] = {
      {"中", "", "中", ""},           {"中", "一丨", "中", "一丨"},
      {"行{xing}", "", "行", "xing"}, {"行{xing}", "丨", "行", "xing 丨"},
      {"{x}", "一", "{x}", "一"},  // a text that begins with "{" is all text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.candidate);
    auto [text, annotation] = text::shownParts(c.candidate, c.hint);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(annotation, c.annotation);
  }
}

TEST(KeyScript, ParsesCharactersNamedKeysClicksAndTheMenu) {
  std::string error;
  auto steps = parseKeyScript("25 中<Return><BS><Click:3><Menu><lt>", &error);
  ASSERT_TRUE(steps) << error;
  ASSERT_EQ(steps->size(), 9u);
  EXPECT_EQ((*steps)[0].event.characters, "2");
  EXPECT_EQ((*steps)[2].event.keyCode, KeyEvent::kSpace);
  EXPECT_EQ((*steps)[3].event.characters, "中");
  EXPECT_EQ((*steps)[4].event.keyCode, KeyEvent::kReturn);
  EXPECT_EQ((*steps)[5].event.keyCode, KeyEvent::kDelete);
  EXPECT_EQ((*steps)[6].kind, ScriptStep::Kind::kClick);
  EXPECT_EQ((*steps)[6].clickIndex, 2u);
  EXPECT_EQ((*steps)[7].kind, ScriptStep::Kind::kMenu);
  EXPECT_EQ((*steps)[8].event.characters, "<");
}

TEST(KeyScript, RejectsMalformedScriptsWithAReason) {
  for (const char* bad : {"12<Return", "<Nope>", "<Click:0>", "<Click:12>"}) {
    std::string error;
    EXPECT_FALSE(parseKeyScript(bad, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(KeyScript, AScriptCutAnywhereReadsAsTheWholeScript) {
  // Standard input arrives in pieces of any size: a character, a named key or a CR LF may be
  // split between two of them.
  const std::string script = "2中<Return>𠀀,2\r\nab\r<lt>x\n";
  std::vector<std::string> whole;
  {
    KeyScriptReader reader;
    std::vector<ScriptStep> steps;
    ASSERT_TRUE(reader.feed(script, steps));
    ASSERT_TRUE(reader.finish(steps));
    for (const ScriptStep& step : steps) whole.push_back(step.label);
  }
  EXPECT_EQ(whole, (std::vector<std::string>{"2", "中", "<Return>", "𠀀", ",", "2", "\r\n", "a",
                                             "b", "\r", "<lt>", "x"}));
  for (size_t cut = 1; cut < script.size(); ++cut) {
    KeyScriptReader reader;
    std::vector<ScriptStep> steps;
    ASSERT_TRUE(reader.feed(script.substr(0, cut), steps)) << cut;
    ASSERT_TRUE(reader.feed(script.substr(cut), steps)) << cut;
    ASSERT_TRUE(reader.finish(steps)) << cut;
    std::vector<std::string> labels;
    for (const ScriptStep& step : steps) labels.push_back(step.label);
    EXPECT_EQ(labels, whole) << "cut at " << cut;
  }
}

TEST(KeyScript, TheReaderStopsAtTheFirstFault) {
  struct Case {
    std::string script;
    size_t stepsBefore;  // played before the fault
    const char* reason;
  } cases[] = {
      {std::string("25\0 ", 4), 2, "NUL byte at offset 2"},
      {"25\xff", 2, "not valid UTF-8"},
      {"1<Nope>2", 1, "unknown key <Nope>"},
      {"1<Return", 1, "unclosed '<' at offset 1"},
  };
  for (const Case& c : cases) {
    KeyScriptReader reader;
    std::vector<ScriptStep> steps;
    std::string error;
    bool good = reader.feed(c.script, steps, &error) && reader.finish(steps, &error);
    EXPECT_FALSE(good) << c.reason;
    EXPECT_EQ(steps.size(), c.stepsBefore) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace numberinput
