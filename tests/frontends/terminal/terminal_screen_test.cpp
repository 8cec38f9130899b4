// The interactive screen as a string: what a user sees after each key.
#include "frontends/terminal/terminal_screen.h"

#include <gtest/gtest.h>

namespace numberinput {
namespace {

// The screen without its escape sequences, lines ended by "\n".
std::string plain(const std::string& drawn) {
  std::string out;
  for (size_t i = 0; i < drawn.size(); ++i) {
    // A control sequence ends at its first byte in 0x40..0x7e: for "\x1b[24m" j passes '[', '2'
    // and '4' and stops on 'm'.
    if (drawn[i] == '\x1b') {
      size_t j = i + 1;
      if (j < drawn.size() && drawn[j] == '[') {
        ++j;
        while (j < drawn.size() && !(drawn[j] >= 0x40 && drawn[j] <= 0x7e)) ++j;
      }
      // i lands on the last byte of the sequence and the loop's own ++i steps past it. An escape
      // without '[' takes just the one byte after it along; an unfinished sequence ends the loop.
      i = j;
    } else if (drawn[i] != '\r') {
      out += drawn[i];
    }
  }
  return out;
}

// The layout stays a plain field of the frame, so a test can build one panel and switch its layout
// afterwards.
PanelFrame panel(int type, std::vector<std::string> candidates, bool visible = true) {
  PanelFrame frame;
  frame.layout = type;
  frame.setEntries(candidates, PageHints{});
  frame.visible = visible;
  return frame;
}

TEST(TerminalScreen, VerticalPanelListsThePageUnderTheUnderlinedCode) {
  Screen screen;
  screen.text = "你好";
  screen.marked = "2512";
  screen.panel = panel(CandidatePanel::kVertical, {"中", "申"});
  // Pages count from 0 here and from 1 on screen: page 1 of 3 is drawn as "2/3".
  screen.pageNumber = 1;
  screen.pageCount = 3;
  screen.help = "F2: input menu";
  std::string drawn = renderScreen(screen, 10);
  // Looked for in the raw string, because plain() would strip the codes that turn the underline on
  // (4) and off (24).
  EXPECT_NE(drawn.find("你好\x1b[4m2512\x1b[24m"), std::string::npos) << drawn;
  EXPECT_EQ(plain(drawn), "你好2512 \n  1. 中\n  2. 申\n  2/3\n\nF2: input menu") << drawn;
}

TEST(TerminalScreen, HorizontalPanelIsOneNumberedRow) {
  EXPECT_EQ(panelLines(panel(CandidatePanel::kHorizontal, {"中", "中华人..."}), 0, 2),
            std::vector<std::string>{"1.中  2.中华人...  1/2"});
}

TEST(TerminalScreen, HiddenPanelAndNoCodeDrawOnlyTheText) {
  Screen screen;
  screen.text = "中";
  // The frame does hold a candidate, so an empty result can only come from the visible flag.
  screen.panel = panel(CandidatePanel::kVertical, {"中"}, false);
  EXPECT_EQ(plain(renderScreen(screen, 10)), "中 \n");
  EXPECT_TRUE(panelLines(screen.panel, 0, 1).empty());
}

TEST(TerminalScreen, WarningMenuAndFormAreShown) {
  Screen screen;
  screen.warning = "code tables missing";
  screen.menuItems = {"澄溪输入法设置"};
  screen.form = {{"Script", "简体", true}, {"Read aloud", "off", false}};
  std::string shown = plain(renderScreen(screen, 20));
  // rfind with position 0 can match only at the very start, so this checks that the warning is the
  // first line.
  EXPECT_EQ(shown.rfind("code tables missing\n", 0), 0u) << shown;
  EXPECT_NE(shown.find("  1. 澄溪输入法设置\n"), std::string::npos) << shown;
  // "> " marks the row whose third field is true. Captions are padded to 18 columns: "Script" gets
  // 12 spaces and "Read aloud" 8, so both values start at the same column.
  EXPECT_NE(shown.find("> Script            简体\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("  Read aloud        off\n"), std::string::npos) << shown;
}

// The rows a drawn screen takes on a terminal columns wide, its lines wrapping.
size_t rowsTaken(const std::string& plainScreen, int columns) {
  size_t rows = 0;
  size_t start = 0;
  // The <= lets an empty text count as one row, and a text ending in "\n" count the empty row
  // after it, where the cursor would stand.
  while (start <= plainScreen.size()) {
    size_t end = plainScreen.find('\n', start);
    if (end == std::string::npos) end = plainScreen.size();
    size_t width = displayWidth(std::string_view(plainScreen).substr(start, end - start));
    rows += std::max<size_t>(1, (width + columns - 1) / columns);
    if (end == plainScreen.size()) break;
    start = end + 1;
  }
  return rows;
}

// Whatever the terminal's size, the screen fits it and the line being edited shows with the
// code typed; the help goes first, the form keeps its place before the candidates.
TEST(TerminalScreen, TheEditLineAndItsCodeShowAtAnySize) {
  Screen screen;
  // The last line is 24 columns wide, 29 with the code and the space after it. That is three rows
  // at 10 columns, so the 3x10 cases can show a candidate only if this line is cut.
  screen.text = "一\n二\n三\n四\n五\n六\n七\n八\n九\n你好你好你好你好你好你好";
  screen.marked = "2512";
  screen.panel = panel(CandidatePanel::kVertical, {"中", "申", "甲", "乙", "丙", "丁", "戊"});
  screen.help = "[中]   F2: input menu   F3: 中/A   Ctrl-C/Ctrl-D: quit";
  struct Case {
    int rows;
    int columns;
    bool form;
    bool candidates;  // the first candidate shows
  } cases[] = {{40, 80, false, true}, {12, 80, false, true}, {12, 80, true, true},
               {3, 10, false, true},  {3, 10, true, true},   {1, 6, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.columns) +
                 (c.form ? " with the form" : ""));
    // Each case works on a copy; otherwise the form rows added below would pile up from case to
    // case.
    Screen shown = screen;
    if (c.form) {
      for (const char* caption : {"字形", "候选排列", "联想", "中文数字", "朗读", "中文标点"})
        shown.form.push_back({caption, "off", false});
    }
    std::string drawn = plain(renderScreen(shown, c.rows, c.columns));
    EXPECT_LE(rowsTaken(drawn, c.columns), static_cast<size_t>(c.rows)) << drawn;
    EXPECT_NE(drawn.find("2512 "), std::string::npos) << drawn;
    // Compared both ways: the 1x6 case also fails if the candidate does show.
    EXPECT_EQ(drawn.find("1. 中") != std::string::npos, c.candidates) << drawn;
  }
}

// Captions of either language line their values up by the columns they take on screen.
TEST(TerminalScreen, FormValuesLineUpWhateverTheCaptions) {
  Screen screen;
  screen.form = {{"字形", "简体", true},
                 {"中文标点", "off", false},
                 {"清除学习记录", "…", false},
                 {"Read aloud", "on", false}};
  std::string drawn = plain(renderScreen(screen, 40, 80));
  std::vector<size_t> columns;
  for (const char* value : {"简体", "off", "…", "on"}) {
    // The added "\n" ties the match to the end of a line, where the value stands, and keeps it
    // from matching inside a caption.
    size_t at = drawn.find(std::string(value) + "\n");
    ASSERT_NE(at, std::string::npos) << drawn;
    // On the first line rfind would give npos, and npos + 1 wraps to 0, the right start.
    size_t lineStart = drawn.rfind('\n', at) + 1;
    // Measured in columns, not bytes: 字形 is 6 bytes but 4 columns wide.
    columns.push_back(displayWidth(std::string_view(drawn).substr(lineStart, at - lineStart)));
  }
  EXPECT_EQ(columns, std::vector<size_t>(4, columns.front())) << drawn;
}

TEST(TerminalScreen, KeepsOnlyTheLastLinesOfALongText) {
  Screen screen;
  screen.text = "one\ntwo\nthree\nfour";
  // Two rows full: no newline after the last, which would scroll the first away.
  EXPECT_EQ(plain(renderScreen(screen, 2)), "three\nfour ");
}

TEST(TerminalScreen, TextFromATableNeverDrivesTheTerminal) {
  // A control byte is drawn as ^ and the byte xor 0x40: 0x1b gives ^[ and 0x7f gives ^?. Invalid
  // bytes and U+009B become U+FFFD, while a tab passes unchanged. Some literals are split before
  // "31m" because a hex escape would swallow the digits after it.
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
      screen.panel.layout = type;
      std::string shown = renderScreen(screen, 10);
      // A bare escape byte can't be in this list, since the screen draws sequences of its own,
      // such as the underline.
      for (const char* raw : {"\x1b[2J", "\x1b]", "\x07", "\xc2\x9b", "\x7f", "\x01", "\xff"})
        EXPECT_EQ(shown.find(raw), std::string::npos) << ::testing::PrintToString(shown);
      if (c.from.find('\n') == std::string::npos) {
        EXPECT_NE(shown.find(c.drawn), std::string::npos) << ::testing::PrintToString(shown);
      }
    }
  }
  // With true as the second argument a newline stays a line break; without it the table above has
  // it drawn as ^J.
  EXPECT_EQ(drawable("one\ntwo", true), "one\ntwo");
}

TEST(TerminalScreen, TheTailOfALongTextIsFoundFromItsEnd) {
  EXPECT_EQ(textTail("one\ntwo\nthree", 2, 100), "two\nthree");
  EXPECT_EQ(textTail("one\ntwo\nthree", 5, 100), "one\ntwo\nthree");
  // The last argument limits bytes. Four bytes from the end would begin inside the second
  // character, so only the last one, 3 bytes, is kept.
  EXPECT_EQ(textTail("中中中", 5, 4), "中");  // never half a character
  // One line of 1048576 bytes has no newline to stop at, so the byte limit alone ends the tail.
  std::string longText(1 << 20, 'x');
  EXPECT_EQ(textTail(longText, 3, 1000).size(), 1000u);
}

}  // namespace
}  // namespace numberinput
