// The interactive screen as a string: what a user sees after each key.
#include "app/terminal/terminal_screen.h"

#include <gtest/gtest.h>

namespace numberinput {
namespace {

// The screen without its escape sequences, lines ended by "\n".
std::string plain(const std::string& drawn) {
  std::string out;
  for (size_t i = 0; i < drawn.size(); ++i) {
    if (drawn[i] == '\x1b') {
      size_t j = i + 1;
      if (j < drawn.size() && drawn[j] == '[') {
        ++j;
        while (j < drawn.size() && !(drawn[j] >= 0x40 && drawn[j] <= 0x7e)) ++j;
      }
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
  screen.pageNumber = 1;
  screen.pageCount = 3;
  screen.help = "F2: input menu";
  std::string drawn = renderScreen(screen, 10);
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
  EXPECT_EQ(shown.rfind("code tables missing\n", 0), 0u) << shown;
  EXPECT_NE(shown.find("  1. 澄溪输入法设置\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("> Script            简体\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("  Read aloud        off\n"), std::string::npos) << shown;
}

TEST(TerminalScreen, KeepsOnlyTheLastLinesOfALongText) {
  Screen screen;
  screen.text = "one\ntwo\nthree\nfour";
  EXPECT_EQ(plain(renderScreen(screen, 2)), "three\nfour \n");
}

}  // namespace
}  // namespace numberinput
