#include "frontends/terminal/terminal_screen.h"

#include <algorithm>

#include "platform/text.h"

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

}  // namespace

// What a candidate carries from its first "{" on is shown, never committed: dim, after a blank.
std::string drawCandidate(std::string_view candidate) {
  auto [text, annotation] = text::splitAnnotation(candidate);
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
    size_t length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    std::string_view character = text.substr(i, length ? length : 1);
    if (length == 0 || character.size() < length || !text::isValidUtf8(character)) {
      out += kReplacement;  // one for each byte that starts no character
      ++i;
      continue;
    }
    // U+0080 to U+009F are the C1 controls (CSI among them): C2 80 to C2 9F.
    if (length == 2 && c == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0) {
      out += kReplacement;
      i += 2;
      continue;
    }
    out += character;
    i += length;
  }
  return out;
}

std::string_view textTail(std::string_view text, size_t lines, size_t maxBytes) {
  size_t start = text.size() > maxBytes ? text.size() - maxBytes : 0;
  // Not in the middle of a character.
  while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
  size_t seen = 0;
  for (size_t i = text.size(); i > start; --i) {
    if (text[i - 1] == '\n' && ++seen == lines) return text.substr(i);
  }
  return text.substr(start);
}

std::vector<std::string> panelLines(const PanelView& panel, uint64_t pageNumber,
                                    uint64_t pageCount) {
  std::vector<std::string> lines;
  if (!panel.visible) return lines;
  const std::string page = pageLabel(pageNumber, pageCount);
  if (panel.panelType == CandidatePanel::kHorizontal) {
    std::string row;
    for (size_t i = 0; i < panel.candidates.size(); ++i)
      row += std::to_string(i + 1) + "." + drawCandidate(panel.candidates[i]) + "  ";
    lines.push_back(row + page);
    return lines;
  }
  for (size_t i = 0; i < panel.candidates.size(); ++i)
    lines.push_back(std::to_string(i + 1) + ". " + drawCandidate(panel.candidates[i]));
  lines.push_back(page);
  return lines;
}

std::string renderScreen(const Screen& screen, int rows) {
  std::string out = kHome;
  if (!screen.warning.empty())
    out += std::string(kReverse) + drawable(screen.warning) + kPlain + kNewline;

  std::vector<std::string> text = splitLines(screen.text);
  size_t keep = static_cast<size_t>(std::max(rows, 1));
  size_t first = text.size() > keep ? text.size() - keep : 0;
  for (size_t i = first; i < text.size(); ++i) {
    out += drawable(text[i]);
    if (i + 1 < text.size()) out += kNewline;
  }
  if (!screen.marked.empty()) out += kUnderline + drawable(screen.marked) + kNoUnderline;
  out += std::string(kReverse) + " " + kPlain + kNewline;  // where the next key goes

  for (const std::string& line : panelLines(screen.panel, screen.pageNumber, screen.pageCount))
    out += "  " + line + kNewline;

  if (!screen.menuItems.empty()) {
    out += std::string(kNewline) + kBold + "Input menu" + kPlain + kNewline;
    for (size_t i = 0; i < screen.menuItems.size(); ++i)
      out += "  " + std::to_string(i + 1) + ". " + drawable(screen.menuItems[i]) + kNewline;
    out += std::string(kDim) + "Return or 1: choose   Esc: close" + kPlain + kNewline;
  }
  if (!screen.form.empty()) {
    out += std::string(kNewline) + kBold + TerminalFormWindow::kTitle + kPlain + kNewline;
    for (const FormRow& row : screen.form) {
      std::string caption = drawable(row.caption);
      caption.resize(std::max<size_t>(caption.size(), 18), ' ');
      out += (row.selected ? std::string("> ") + kReverse : std::string("  ")) + caption +
             drawable(row.value) + kPlain + kNewline;
    }
    out += std::string(kDim) + "Up/Down: choose   Space/Return: change   Esc: close" + kPlain +
           kNewline;
  }
  if (!screen.help.empty()) out += std::string(kNewline) + kDim + screen.help + kPlain;
  return out + kClearBelow;
}

}  // namespace numberinput
