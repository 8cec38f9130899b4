// What the interactive session shows, and its drawing as one string of terminal output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/terminal/terminal_form.h"
#include "app/terminal/terminal_panel.h"

namespace numberinput {

struct Screen {
  std::string warning;  // one line on top when not empty
  std::string text;     // the committed text
  std::string marked;   // drawn underlined after the text
  PanelView panel;
  uint64_t pageNumber = 0;  // 0-based
  uint64_t pageCount = 0;
  std::vector<std::string> menuItems;  // the input menu, while it is open
  std::vector<FormRow> form;           // the settings form, while it is shown
  std::string help;
};

// The whole screen, drawn over the last one from the top left corner: each line clears its rest
// and ends in "\r\n" (raw mode turns the terminal's newline translation off), and what lies
// below the last line is cleared. At most `rows` lines of committed text are kept.
std::string renderScreen(const Screen& screen, int rows);

// "1. 中", "2. 和" ... under each other, or "1.中 2.和" in one row; then the page as "1/3".
std::vector<std::string> panelLines(const PanelView& panel, uint64_t pageNumber,
                                    uint64_t pageCount);

}  // namespace numberinput
