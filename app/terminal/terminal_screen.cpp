/*
 * Builds a complete redraw of the terminal as one string. renderScreen stacks the parts of a
 * Screen from top to bottom, from the warning through text, panel, menu and form to the help, and
 * skips optional parts that are empty. Nothing is remembered between calls: a drawing simply
 * covers the last one, which works because finished lines erase their own rest and the end erases
 * what lies below.
 */
#include "app/terminal/terminal_screen.h"

#include <algorithm>

namespace numberinput {
namespace {

constexpr const char* kHome = "\x1b[H";
constexpr const char* kUnderline = "\x1b[4m";
// Ends the underline alone, whereas kPlain resets all attributes.
constexpr const char* kNoUnderline = "\x1b[24m";
constexpr const char* kReverse = "\x1b[7m";
constexpr const char* kBold = "\x1b[1m";
constexpr const char* kDim = "\x1b[2m";
constexpr const char* kPlain = "\x1b[0m";
// Each line clears what an earlier drawing left right of it: no flicker of a full clear.
constexpr const char* kNewline = "\x1b[K\r\n";
constexpr const char* kClearBelow = "\x1b[K\x1b[J";

// The count is raised to at least 1, so page 0 of 0 reads "1/1" and page 0 of 3 reads "1/3".
std::string pageLabel(uint64_t pageNumber, uint64_t pageCount) {
  return std::to_string(pageNumber + 1) + "/" + std::to_string(std::max<uint64_t>(pageCount, 1));
}

std::vector<std::string> splitLines(const std::string& text) {
  // Starts with one line, so empty text still gives a line for the cursor, and "a\n" gives "a" and
  // an empty line.
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

}  // namespace

std::vector<std::string> panelLines(const PanelView& panel, uint64_t pageNumber,
                                    uint64_t pageCount) {
  std::vector<std::string> lines;
  // A hidden panel gives no lines at all, not even the page label.
  if (!panel.visible) return lines;
  const std::string page = pageLabel(pageNumber, pageCount);
  if (panel.panelType == CandidatePanel::kHorizontal) {
    std::string row;
    // Candidates x and y on the first of three pages give "1.x  2.y  1/3".
    for (size_t i = 0; i < panel.candidates.size(); ++i)
      row += std::to_string(i + 1) + "." + panel.candidates[i] + "  ";
    lines.push_back(row + page);
    return lines;
  }
  for (size_t i = 0; i < panel.candidates.size(); ++i)
    lines.push_back(std::to_string(i + 1) + ". " + panel.candidates[i]);
  lines.push_back(page);
  return lines;
}

std::string renderScreen(const Screen& screen, int rows) {
  std::string out = kHome;
  if (!screen.warning.empty()) out += std::string(kReverse) + screen.warning + kPlain + kNewline;

  std::vector<std::string> text = splitLines(screen.text);
  // Raising rows to 1 first keeps a negative value from becoming a huge size_t. With 10 lines and
  // rows at 4, first is 6, so the end of the text, where typing goes on, stays in view.
  size_t keep = static_cast<size_t>(std::max(rows, 1));
  size_t first = text.size() > keep ? text.size() - keep : 0;
  for (size_t i = first; i < text.size(); ++i) {
    out += text[i];
    // The last line is left open so that the marked text and the cursor block follow on it.
    if (i + 1 < text.size()) out += kNewline;
  }
  if (!screen.marked.empty()) out += kUnderline + screen.marked + kNoUnderline;
  out += std::string(kReverse) + " " + kPlain + kNewline;  // where the next key goes

  for (const std::string& line : panelLines(screen.panel, screen.pageNumber, screen.pageCount))
    out += "  " + line + kNewline;

  if (!screen.menuItems.empty()) {
    // The leading kNewline leaves a blank line above the heading.
    out += std::string(kNewline) + kBold + "Input menu" + kPlain + kNewline;
    for (size_t i = 0; i < screen.menuItems.size(); ++i)
      out += "  " + std::to_string(i + 1) + ". " + screen.menuItems[i] + kNewline;
    out += std::string(kDim) + "Return or 1: choose   Esc: close" + kPlain + kNewline;
  }
  if (!screen.form.empty()) {
    out += std::string(kNewline) + kBold + TerminalFormWindow::kTitle + kPlain + kNewline;
    for (const FormRow& row : screen.form) {
      std::string caption = row.caption;
      // Pads to 18 bytes to line up the values; the max keeps a longer caption from being cut.
      caption.resize(std::max<size_t>(caption.size(), 18), ' ');
      out += (row.selected ? std::string("> ") + kReverse : std::string("  ")) + caption +
             row.value + kPlain + kNewline;
    }
    out += std::string(kDim) + "Up/Down: choose   Space/Return: change   Esc: close" + kPlain +
           kNewline;
  }
  // Needs no kNewline, since kClearBelow also erases the rest of this line.
  if (!screen.help.empty()) out += std::string(kNewline) + kDim + screen.help + kPlain;
  return out + kClearBelow;
}

}  // namespace numberinput
