// The interactive screen as a string: what a user sees after each key.
#include "frontends/terminal/terminal_screen.h"

#include <gtest/gtest.h>

namespace numberinput {
namespace {

// The screen without its escape sequences, lines ended by "\n".
std::string plain(const std::string& drawn) {
  std::string out;
  for (size_t i = 0; i < drawn.size(); ++i) {
    // A sequence such as "\x1b[4m" is dropped through its final byte, the first in 0x40 to 0x7e.
    // An escape without "[" takes just the one byte after it along.
    if (drawn[i] == '\x1b') {
      size_t j = i + 1;
      if (j < drawn.size() && drawn[j] == '[') {
        ++j;
        while (j < drawn.size() && !(drawn[j] >= 0x40 && drawn[j] <= 0x7e)) ++j;
      }
      // j stands on the last byte dropped and the loop's own step moves past it. A sequence cut
      // off at the end leaves j at size(), which ends the loop.
      i = j;
    } else if (drawn[i] != '\r') {
      out += drawn[i];
    }
  }
  return out;
}

PanelView panel(int type, std::vector<std::string> candidates, bool visible = true) {
  PanelView view;
  view.panelType = type;
  view.candidates = std::move(candidates);
  view.visible = visible;
  return view;
}

TEST(TerminalScreen, VerticalPanelListsThePageUnderTheUnderlinedCode) {
  Screen screen;
  screen.text = "你好";
  screen.marked = "2512";
  screen.panel = panel(CandidatePanel::kVertical, {"中", "申"});
  // Pages count from zero here and from one on the screen, so page 1 of 3 is drawn as "2/3".
  screen.pageNumber = 1;
  screen.pageCount = 3;
  screen.help = "F2: input menu";
  std::string drawn = renderScreen(screen, 10);
  EXPECT_NE(drawn.find("你好\x1b[4m2512\x1b[24m"), std::string::npos) << drawn;
  // The space after the code belongs to the drawing; it is there without a code too, as "中 \n"
  // below shows.
  EXPECT_EQ(plain(drawn), "你好2512 \n  1. 中\n  2. 申\n  2/3\n\nF2: input menu") << drawn;
}

TEST(TerminalScreen, HorizontalPanelIsOneNumberedRow) {
  EXPECT_EQ(panelLines(panel(CandidatePanel::kHorizontal, {"中", "中华人..."}), 0, 2),
            std::vector<std::string>{"1.中  2.中华人...  1/2"});
}

TEST(TerminalScreen, HiddenPanelAndNoCodeDrawOnlyTheText) {
  Screen screen;
  screen.text = "中";
  // The hidden panel still holds a candidate, so the empty result comes from the visible flag and
  // not from an empty list.
  screen.panel = panel(CandidatePanel::kVertical, {"中"}, false);
  EXPECT_EQ(plain(renderScreen(screen, 10)), "中 \n");
  EXPECT_TRUE(panelLines(screen.panel, 0, 1).empty());
}

TEST(TerminalScreen, WarningMenuAndFormAreShown) {
  Screen screen;
  screen.warning = "code tables missing";
  screen.menuItems = {"澄溪输入法设置"};
  screen.form = {{"Script", "简体", true}, {"Read aloud", "off", false}};
  std::string shown = plain(renderScreen(screen, 10));
  // rfind from position 0 can match only at the start, so the warning has to be the first line.
  EXPECT_EQ(shown.rfind("code tables missing\n", 0), 0u) << shown;
  EXPECT_NE(shown.find("  1. 澄溪输入法设置\n"), std::string::npos) << shown;
  // The chosen row starts with "> " and the other with two spaces; captions are padded to 18
  // columns so that the values line up.
  EXPECT_NE(shown.find("> Script            简体\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("  Read aloud        off\n"), std::string::npos) << shown;
}

TEST(TerminalScreen, KeepsOnlyTheLastLinesOfALongText) {
  Screen screen;
  screen.text = "one\ntwo\nthree\nfour";
  EXPECT_EQ(plain(renderScreen(screen, 2)), "three\nfour \n");
}

TEST(TerminalScreen, TextFromATableNeverDrivesTheTerminal) {
  // Control bytes are expected in caret form and a stray byte as U+FFFD, while tabs and characters
  // beyond U+FFFF pass unchanged. The U+009B literals are split before "31m" because a hex escape
  // would take those digits as its own.
  struct Case {
    std::string from;
    std::string drawn;
  } cases[] = {
      {"\x1b[2J", "^[[2J"},  // erase the screen
      {"\x1b]0;title\x07", "^[]0;title^G"},
      {"a\rb\nc", "a^Mb^Jc"},
      {"\xc2\x9b"
       "31m",
       "\xef\xbf\xbd"
       "31m"},  // the one-byte CSI, U+009B
      {"\x7f\x01", "^?^A"},
      {"\xff中", "\xef\xbf\xbd中"},
      {"中\t𠀀", "中\t𠀀"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(drawable(c.from), c.drawn) << ::testing::PrintToString(c.from);
    // In every place of the screen that shows such text.
    Screen screen;
    screen.warning = c.from;
    screen.text = c.from;
    screen.marked = c.from;
    screen.panel = panel(CandidatePanel::kVertical, {c.from});
    screen.menuItems = {c.from};
    screen.form = {{c.from, c.from, true}};
    for (int type : {CandidatePanel::kVertical, CandidatePanel::kHorizontal}) {
      screen.panel.panelType = type;
      std::string shown = renderScreen(screen, 10);
      // A bare "\x1b[" cannot be on this list, since the renderer itself writes such sequences for
      // the underline.
      for (const char* raw : {"\x1b[2J", "\x1b]", "\x07", "\xc2\x9b", "\x7f", "\x01", "\xff"})
        EXPECT_EQ(shown.find(raw), std::string::npos) << ::testing::PrintToString(shown);
      // A line feed may stay a line break where the screen shows running text, so that case is
      // left to the exact comparison above.
      if (c.from.find('\n') == std::string::npos) {
        EXPECT_NE(shown.find(c.drawn), std::string::npos) << ::testing::PrintToString(shown);
      }
    }
  }
  EXPECT_EQ(drawable("one\ntwo", true), "one\ntwo");
}

TEST(TerminalScreen, TheTailOfALongTextIsFoundFromItsEnd) {
  EXPECT_EQ(textTail("one\ntwo\nthree", 2, 100), "two\nthree");
  EXPECT_EQ(textTail("one\ntwo\nthree", 5, 100), "one\ntwo\nthree");
  // Each 中 takes three bytes, so a limit of four has room for one and the odd byte is given up.
  EXPECT_EQ(textTail("中中中", 5, 4), "中");  // never half a character
  std::string longText(1 << 20, 'x');
  // Without a line feed the line limit cuts nothing, and the byte limit alone decides the length.
  EXPECT_EQ(textTail(longText, 3, 1000).size(), 1000u);
}

}  // namespace
}  // namespace numberinput
