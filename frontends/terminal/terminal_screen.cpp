#include "frontends/terminal/terminal_screen.h"

#include <algorithm>

#include "platform/text.h"
#include "platform/utf8.h"

namespace numberinput {
namespace {

constexpr const char* kHome = "\x1b[H";
constexpr const char* kUnderline = "\x1b[4m";
constexpr const char* kNoUnderline = "\x1b[24m";
constexpr const char* kReverse = "\x1b[7m";
constexpr const char* kBold = "\x1b[1m";
constexpr const char* kDim = "\x1b[2m";
constexpr const char* kNormalIntensity = "\x1b[22m";
constexpr const char* kPlain = "\x1b[0m";
// Each line clears what an earlier drawing left right of it: no flicker of a full clear.
constexpr const char* kNewline = "\x1b[K\r\n";
constexpr const char* kClearBelow = "\x1b[K\x1b[J";

std::string pageLabel(uint64_t pageNumber, uint64_t pageCount) {
  return std::to_string(pageNumber + 1) + "/" + std::to_string(std::max<uint64_t>(pageCount, 1));
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The columns a character takes on a terminal: two for the wide East Asian ones.
size_t columnsOf(uint32_t cp) {
  bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF && cp != 0x303F) ||
              (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
              (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
              (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
  return wide ? 2 : 1;
}

}  // namespace

size_t displayWidth(std::string_view text) {
  size_t columns = 0;
  // Drawn text is well-formed; a byte that starts no character would be drawn as U+FFFD.
  for (size_t i = 0; i < text.size();) {
    const auto [cp, length] = utf8::decode(text, i);
    columns += length == 0 ? 1 : columnsOf(cp);
    i += length == 0 ? 1 : length;
  }
  return columns;
}

// What a candidate carries from its first "{" on, and its stroke hint, are shown, never
// committed: dim, after a blank.
std::string drawCandidate(std::string_view candidate, std::string_view hint) {
  auto [text, annotation] = text::shownParts(candidate, hint);
  if (annotation.empty()) return drawable(candidate);
  return drawable(text) + " " + kDim + drawable(annotation) + kNormalIntensity;
}

std::string drawable(std::string_view text, bool keepNewlines) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if ((c < 0x20 && c != '\t' && !(keepNewlines && c == '\n')) || c == 0x7F) {
        out += '^';
        out += c == 0x7F ? '?' : static_cast<char>(c + 0x40);
      } else {
        out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    const auto [cp, length] = utf8::decode(text, i);
    if (length == 0) {
      out += kReplacement;  // one for each byte that starts no character
      ++i;
      continue;
    }
    // U+0080 to U+009F are the C1 controls (CSI among them).
    if (cp < 0xA0) {
      out += kReplacement;
      i += 2;
      continue;
    }
    out += text.substr(i, length);
    i += length;
  }
  return out;
}

std::string_view textTail(std::string_view text, size_t lines, size_t maxBytes) {
  size_t start = text.size() > maxBytes ? text.size() - maxBytes : 0;
  // Not in the middle of a character.
  while (start < text.size() && utf8::isContinuation(text[start])) ++start;
  size_t seen = 0;
  for (size_t i = text.size(); i > start; --i) {
    if (text[i - 1] == '\n' && ++seen == lines) return text.substr(i);
  }
  return text.substr(start);
}

std::vector<std::string> panelLines(const PanelFrame& panel, uint64_t pageNumber,
                                    uint64_t pageCount) {
  std::vector<std::string> lines;
  if (!panel.visible) return lines;
  const std::string page = pageLabel(pageNumber, pageCount);
  const std::vector<PanelEntry>& entries = panel.entries;
  if (panel.layout == CandidatePanel::kHorizontal) {
    std::string row;
    for (size_t i = 0; i < entries.size(); ++i)
      row += std::to_string(i + 1) + "." + drawCandidate(entries[i].text, entries[i].annotation) +
             "  ";
    lines.push_back(row + page);
    return lines;
  }
  for (size_t i = 0; i < entries.size(); ++i)
    lines.push_back(std::to_string(i + 1) + ". " +
                    drawCandidate(entries[i].text, entries[i].annotation));
  lines.push_back(page);
  return lines;
}

namespace {

// Lines of one part of the screen, drawn, with the terminal rows each takes.
struct Part {
  std::vector<std::string> lines;
  std::vector<size_t> heights;
  size_t shown = 0;      // how many of them fit
  bool fromEnd = false;  // the last ones are kept, not the first
  void add(std::string drawn, const std::string& visible, int columns) {
    size_t width = displayWidth(visible);
    heights.push_back(columns > 0 ? std::max<size_t>(1, (width + columns - 1) / columns) : 1);
    lines.push_back(std::move(drawn));
  }
  size_t rows() const {
    size_t total = 0;
    for (size_t h : heights) total += h;
    return total;
  }
  // Takes as many more lines as the rows left hold, up to limit lines in all.
  void fit(size_t& left, size_t limit = SIZE_MAX) {
    while (shown < lines.size() && shown < limit) {
      size_t h = heights[fromEnd ? lines.size() - 1 - shown : shown];
      if (h > left) break;
      left -= h;
      ++shown;
    }
  }
  void draw(std::vector<std::string>& out) const {
    size_t first = fromEnd ? lines.size() - shown : 0;
    for (size_t i = first; i < first + shown; ++i) out.push_back(lines[i]);
  }
};

// The end of text that takes at most columns (all of it when columns is 0).
std::string lastColumns(const std::string& text, size_t columns) {
  if (columns == 0 || displayWidth(text) <= columns) return text;
  size_t start = text.size();
  while (start > 0) {
    const size_t before = utf8::previousStart(text, start);
    if (displayWidth(std::string_view(text).substr(before)) > columns) break;
    start = before;
  }
  return text.substr(start);
}

}  // namespace

std::string renderScreen(const Screen& screen, int rows, int columns) {
  size_t left = static_cast<size_t>(std::max(rows, 1));
  Part warning, above, panel, menu, form, help;
  if (!screen.warning.empty()) {
    std::string line = drawable(screen.warning);
    warning.add(std::string(kReverse) + line + kPlain, line, columns);
  }
  std::vector<std::string> text = splitLines(screen.text);
  above.fromEnd = true;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    std::string line = drawable(text[i]);
    above.add(line, line, columns);
  }
  // The line being edited always shows, with the code typed: as much of its text as the
  // width leaves.
  std::string marked = drawable(screen.marked);
  size_t room = columns > 0 ? static_cast<size_t>(columns) : 0;
  size_t markedColumns = displayWidth(marked) + 1;
  std::string last = drawable(text.back());
  if (room > 0) last = room > markedColumns ? lastColumns(last, room - markedColumns) : "";
  std::string edit = last;
  if (!marked.empty()) edit += kUnderline + marked + kNoUnderline;
  edit += std::string(kReverse) + " " + kPlain;  // where the next key goes
  left -= std::min<size_t>(left, 1);

  for (const std::string& line : panelLines(screen.panel, screen.pageNumber, screen.pageCount))
    panel.add("  " + line, "  " + line, columns);
  if (!screen.menuItems.empty()) {
    menu.add("", "", columns);
    menu.add(std::string(kBold) + "Input menu" + kPlain, "Input menu", columns);
    for (size_t i = 0; i < screen.menuItems.size(); ++i) {
      std::string line = "  " + std::to_string(i + 1) + ". " + drawable(screen.menuItems[i]);
      menu.add(line, line, columns);
    }
    const char* hint = "Return or 1: choose   Esc: close";
    menu.add(std::string(kDim) + hint + kPlain, hint, columns);
  }
  if (!screen.form.empty()) {
    form.add("", "", columns);
    form.add(std::string(kBold) + TerminalFormWindow::kTitle + kPlain, TerminalFormWindow::kTitle,
             columns);
    // Captions padded by the columns they take, not their bytes: Chinese ones are wide.
    size_t captionColumns = 18;
    for (const FormRow& row : screen.form) {
      captionColumns = std::max(captionColumns, displayWidth(drawable(row.caption)) + 2);
    }
    for (const FormRow& row : screen.form) {
      std::string caption = drawable(row.caption);
      caption.append(captionColumns - std::min(captionColumns, displayWidth(caption)), ' ');
      std::string visible = "  " + caption + drawable(row.value);
      form.add((row.selected ? std::string("> ") + kReverse : std::string("  ")) + caption +
                   drawable(row.value) + kPlain,
               visible, columns);
    }
    const char* hint = "Up/Down: choose   Space/Return: change   Esc: close";
    form.add(std::string(kDim) + hint + kPlain, hint, columns);
  }
  if (!screen.help.empty()) {
    help.add("", "", columns);
    help.add(std::string(kDim) + screen.help + kPlain, screen.help, columns);
  }

  // What a small terminal drops last: the warning, the menu or form in use, the recent text,
  // then the candidates, then older text, and the help line first of all. The edit line took
  // its row already.
  warning.fit(left);
  // The menu and the form show whole or not at all.
  if (menu.rows() <= left) menu.fit(left);
  if (form.rows() <= left) form.fit(left);
  above.fit(left, static_cast<size_t>(std::max(rows - 18, 0)));
  panel.fit(left);
  above.fit(left);
  if (help.rows() <= left) help.fit(left);

  std::vector<std::string> lines;
  warning.draw(lines);
  above.draw(lines);
  lines.push_back(edit);
  panel.draw(lines);
  menu.draw(lines);
  form.draw(lines);
  help.draw(lines);
  std::string out = kHome;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += kNewline;
    out += lines[i];
  }
  // A newline after the last line would scroll a full screen: only while a row is left, and
  // never after the help line, which ends the screen.
  if (left > 0 && help.shown == 0) out += kNewline;
  return out + kClearBelow;
}

}  // namespace numberinput
