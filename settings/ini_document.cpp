#include "settings/ini_document.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/text.h"
#include "platform/utf8.h"

namespace numberinput {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Folds ASCII letters only. The sizes are compared first because std::equal reads as many
// characters from b as a has.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// A line as it may stand in a warning: short, and with no control character that a terminal
// or the system log would act on.
std::string quoted(std::string_view line) {
  std::string out = "\"";
  size_t shown = 0;
  for (char c : line) {
    unsigned char u = static_cast<unsigned char>(c);
    // Stop at 60 bytes, but never inside a character.
    if (shown >= 60 && !utf8::isContinuation(c)) {
      out += "...";
      break;
    }
    out += (u < 0x20 || u == 0x7F) ? '?' : c;
    ++shown;
  }
  return out + "\"";
}

// Values are written so that reading trims nothing of them and every line stays one line.
std::string escape(const std::string& value) {
  std::string_view inner = value;
  const bool leading = !inner.empty() && inner.front() == ' ';
  if (leading) inner.remove_prefix(1);
  const bool trailing = !inner.empty() && inner.back() == ' ';
  if (trailing) inner.remove_suffix(1);
  std::string out = leading ? "\\s" : "";
  text::appendEscaped(out, inner);
  if (trailing) out += "\\s";
  return out;
}

// A backslash that starts none of our escapes is the user's own character (a Windows path).
std::string unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const std::optional<char> c = text[i + 1] == 's' ? ' ' : text::escapedCharacter(text[i + 1]);
    if (!c) {
      out += '\\';
      continue;
    }
    out += *c;
    ++i;
  }
  return out;
}

}  // namespace

bool IniDocument::validKey(const std::string& key) {
  if (key.empty() || key[0] == '#' || key[0] == ';' || key[0] == '[') return false;
  for (char c : key) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '=' || c == ' ' || u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

std::optional<IniDocument> IniDocument::parse(const std::string& text,
                                              std::vector<std::string>* problems) {
  IniDocument document;
  std::string_view body = text;
  if (body.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    document.byteOrderMark_ = true;
    body.remove_prefix(kByteOrderMark.size());
  }
  size_t start = 0;
  while (start < body.size()) {
    size_t end = body.find('\n', start);
    if (end == std::string_view::npos) end = body.size();
    std::string_view line = body.substr(start, end - start);
    // A "\r" at the very end is a line end too: written back, it gains its "\n".
    const bool crlf = !line.empty() && line.back() == '\r';
    if (crlf) {
      line.remove_suffix(1);
      // The first line end sets the style of the lines we add.
      if (document.lines_.empty()) document.crlf_ = true;
    }
    document.lines_.emplace_back(line);
    document.crlfEnds_.push_back(crlf);
    start = end + 1;
  }

  enum class Region { kTop, kOurs, kOther } region = Region::kTop;
  std::vector<std::string> found;
  auto problem = [&](size_t index, const std::string& what) {
    found.push_back("line " + std::to_string(index + 1) + " " + quoted(document.lines_[index]) +
                    ": " + what);
  };
  // A hand edit in another encoding (a Latin-1 "é" in a comment) spoils its line, not the file.
  size_t unreadable = 0;
  bool settingsLines = false;
  for (size_t i = 0; i < document.lines_.size(); ++i) {
    const std::string& line = document.lines_[i];
    std::string_view content = text::trimBlanks(line);
    if (content.empty()) continue;
    if (line.find('\0') != std::string::npos || !text::isValidUtf8(line)) {
      ++unreadable;
      if (region == Region::kOurs) document.sectionEnd_ = i + 1;
      found.push_back("line " + std::to_string(i + 1) +
                      " is not UTF-8 text; skipped, and kept in the file as it is");
      continue;
    }
    if (content[0] == '#' || content[0] == ';') {
      settingsLines = true;
      if (region == Region::kOurs) document.sectionEnd_ = i + 1;
      continue;
    }
    if (content[0] == '[') {
      if (content.back() != ']') {
        problem(i, "a section header without \"]\"; skipped");
        continue;
      }
      std::string_view name = text::trimBlanks(content.substr(1, content.size() - 2));
      settingsLines = true;
      if (equalsIgnoringCase(name, kSection)) {
        region = Region::kOurs;
        document.sectionEnd_ = i + 1;
      } else {
        region = Region::kOther;
        problem(i, "not our section; its lines are kept but not read");
      }
      continue;
    }
    if (region == Region::kOther) continue;
    if (region == Region::kOurs) document.sectionEnd_ = i + 1;
    size_t equals = line.find('=');
    if (equals == std::string::npos) {
      problem(i, "not a \"key = value\" line; skipped");
      continue;
    }
    std::string key(text::trimBlanks(std::string_view(line).substr(0, equals)));
    if (!validKey(key)) {
      problem(i, "not a valid key; skipped");
      continue;
    }
    size_t valueStart = equals + 1;
    while (valueStart < line.size() && text::isBlank(line[valueStart])) ++valueStart;
    settingsLines = true;
    document.values_[key] = unescape(text::trimBlanks(std::string_view(line).substr(valueStart)));
    document.entries_[key] = Entry{i, valueStart};
  }
  // Bytes that are not text and not one line of a settings file: some other file (or a wreck)
  // under our name.
  if (unreadable > 0 && !settingsLines) return std::nullopt;
  if (problems) {
    // A long file of wreckage under a few sound lines: the first of it is enough to go on.
    constexpr size_t kShown = 20;
    size_t shown = std::min(found.size(), kShown);
    problems->insert(problems->end(), found.begin(), found.begin() + static_cast<long>(shown));
    if (found.size() > shown)
      problems->push_back(std::to_string(found.size() - shown) +
                          " more lines like these; skipped, and kept in the file as they are");
  }
  return document;
}

void IniDocument::set(const std::string& key, const std::string& value) {
  values_[key] = value;
  auto found = entries_.find(key);
  if (found != entries_.end()) {
    std::string& line = lines_[found->second.line];
    line = line.substr(0, found->second.valueStart) + escape(value);
    return;
  }
  if (!sectionEnd_) {
    lines_.push_back(std::string("[") + kSection + "]");
    crlfEnds_.push_back(crlf_);
    sectionEnd_ = lines_.size();
  }
  size_t at = *sectionEnd_;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), key + "=" + escape(value));
  crlfEnds_.insert(crlfEnds_.begin() + static_cast<std::ptrdiff_t>(at), crlf_);
  for (auto& [name, entry] : entries_) {
    if (entry.line >= at) ++entry.line;
  }
  entries_[key] = Entry{at, key.size() + 1};
  sectionEnd_ = at + 1;
}

std::string IniDocument::text() const {
  std::string out = byteOrderMark_ ? std::string(kByteOrderMark) : std::string();
  // Each line keeps its own line end; only the last line gains one if it had none.
  for (size_t i = 0; i < lines_.size(); ++i) out += lines_[i] + (crlfEnds_[i] ? "\r\n" : "\n");
  return out;
}

}  // namespace numberinput
