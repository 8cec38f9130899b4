/*
 * Builds a JSON object by appending to a string, in a fixed field order. traceLine sends each text
 * field through jsonString, which escapes byte by byte and asks validCharacterLength about
 * whatever lies outside ASCII. The result carries no newline of its own.
 */
#include "frontends/terminal/trace_line.h"

#include "platform/text.h"

namespace numberinput {
namespace {

// Byte length of a valid UTF-8 character at s[i], 0 when none starts there.
size_t validCharacterLength(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte promises the length: 0xE4 gives 3, while a continuation byte such as 0x80
  // matches no pattern and gives 0.
  size_t n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  return text::isValidUtf8(s.substr(i, n)) ? n : 0;
}

}  // namespace

std::string jsonString(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      size_t n = validCharacterLength(text, i);
      if (n == 0) {
        out += "\\ufffd";
        ++i;
      } else {
        out.append(text.substr(i, n));
        i += n;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  return out + "\"";
}

std::string traceLine(const TraceRecord& r) {
  std::string out = "{\"key\":" + jsonString(r.key);
  out += ",\"consumed\":";
  out += r.consumed ? "true" : "false";
  out += ",\"marked\":" + jsonString(r.marked) + ",\"candidates\":[";
  for (size_t i = 0; i < r.candidates.size(); ++i) {
    if (i) out += ',';
    out += jsonString(r.candidates[i]);
  }
  out += "],\"page\":" + std::to_string(r.page) + ",\"pages\":" + std::to_string(r.pages);
  out += ",\"orientation\":";
  out += r.horizontal ? "\"horizontal\"" : "\"vertical\"";
  out += ",\"visible\":";
  out += r.visible ? "true" : "false";
  out += ",\"committed\":" + jsonString(r.committed) + "}";
  return out;
}

}  // namespace numberinput
