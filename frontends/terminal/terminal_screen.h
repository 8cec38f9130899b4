// What the interactive session shows, and its drawing as one string of terminal output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/terminal/terminal_form.h"
#include "platform/panel_frame.h"

namespace numberinput {

struct Screen {
  std::string warning;  // one line on top when not empty
  std::string text;     // the committed text
  std::string marked;   // drawn underlined after the text
  PanelFrame panel;
  uint64_t pageNumber = 0;  // 0-based
  uint64_t pageCount = 0;
  std::vector<std::string> menuItems;  // the input menu, while it is open
  std::vector<FormRow> form;           // the settings form, while it is shown
  std::string help;
};

// The whole screen, drawn over the last one from the top left corner: each line clears its rest
// and ends in "\r\n" (raw mode turns the terminal's newline translation off), and what lies
// below the last line is cleared. It fits a terminal of rows and columns (0: lines taken as
// one row each): the line being edited, with the code, always shows; what does not fit goes,
// the help line first, then older text, the candidates, recent text (rows - 18 lines of it
// are kept before the candidates), the form or menu, the warning.
std::string renderScreen(const Screen& screen, int rows, int columns = 0);

// Text from the code tables, the settings or the user, made safe to draw: control characters
// in caret notation (ESC as "^["), C1 controls and bytes that are no UTF-8 as U+FFFD, so that
// nothing in it can act on the terminal. A tab stays; a newline stays when keepNewlines.
std::string drawable(std::string_view text, bool keepNewlines = false);

// The columns text (drawable) takes on a terminal: two for each wide East Asian character.
size_t displayWidth(std::string_view text);

// The end of a text that a screen can show: at most `lines` lines and about maxBytes bytes
// (never a cut character). Found from the end, so its cost does not grow with the text.
std::string_view textTail(std::string_view text, size_t lines, size_t maxBytes);

// "1. 中", "2. 和" ... under each other, or "1.中 2.和" in one row; then the page as "1/3".
// One candidate as the panel draws it: its text, then any annotation (from "{" on) and its
// stroke hint dim.
std::string drawCandidate(std::string_view candidate, std::string_view hint);

std::vector<std::string> panelLines(const PanelFrame& panel, uint64_t pageNumber,
                                    uint64_t pageCount);

}  // namespace numberinput
