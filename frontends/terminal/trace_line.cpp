/*
 * Turns the record of one key into a single JSON object with a fixed field order. traceLine passes
 * each text through jsonString, which adds the quotes itself; numbers and booleans are written
 * bare.
 */
#include "frontends/terminal/trace_line.h"

#include "platform/text.h"
#include "platform/utf8.h"

namespace numberinput {

std::string jsonString(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const size_t n = utf8::decode(text, i).length;
      if (n == 0) {
        // Stepping on by one byte keeps the loop moving, so the bytes FF FE give two of these
        // escapes.
        out += "\\ufffd";
        ++i;
      } else {
        out.append(text.substr(i, n));
        i += n;
      }
      continue;
    }
    // The escapes of the text fields, and JSON's own for the quote, backspace and form feed.
    std::optional<char> letter = text::escapeLetter(static_cast<char>(c));
    // These three override whatever escapeLetter gave, and are settled before the control
    // character test so that backspace and form feed get their short form.
    if (c == '"' || c == '\b' || c == '\f') letter = c == '"' ? '"' : c == '\b' ? 'b' : 'f';
    if (letter) {
      out += '\\';
      out += *letter;
    } else if (c < 0x20 || c == 0x7f) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += static_cast<char>(c);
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
