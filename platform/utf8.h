// UTF-8, read and written in one place: the engine, the stores, the front ends and the table
// generator decode and encode characters only through these functions. Inline, since the
// engine steps through every candidate with them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace numberinput::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;
inline constexpr char32_t kLast = 0x10FFFF;

constexpr bool isContinuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

constexpr bool isSurrogate(char32_t cp) {
  return cp >= 0xD800 && cp <= 0xDFFF;
}

// The length a lead byte announces, 1 to 4; 0 for a byte that starts no well-formed character
// (a continuation byte, C0 and C1, which could only begin overlong forms, F5 to FF).
constexpr size_t sequenceLength(char byte) {
  const auto lead = static_cast<unsigned char>(byte);
  return lead < 0x80   ? 1
         : lead < 0xC2 ? 0
         : lead < 0xE0 ? 2
         : lead < 0xF0 ? 3
         : lead < 0xF5 ? 4
                       : 0;
}

struct Character {
  char32_t codePoint = 0;
  size_t length = 0;  // bytes; 0 when no well-formed character starts there
};

// The character that starts at s[at]. Well-formed only: an overlong form, a surrogate, a value
// above U+10FFFF, a stray or missing continuation byte or a cut sequence give length 0.
constexpr Character decode(std::string_view s, size_t at = 0) {
  if (at >= s.size()) return {};
  const auto lead = static_cast<unsigned char>(s[at]);
  if (lead < 0x80) return {lead, 1};
  // Han characters, nearly every byte a candidate holds: three bytes, read without the loop.
  if ((lead & 0xF0) == 0xE0 && s.size() - at >= 3) {
    const auto c1 = static_cast<unsigned char>(s[at + 1]);
    const auto c2 = static_cast<unsigned char>(s[at + 2]);
    const char32_t cp = (lead & 0x0Fu) << 12 | (c1 & 0x3Fu) << 6 | (c2 & 0x3Fu);
    if ((c1 & 0xC0) != 0x80 || (c2 & 0xC0) != 0x80 || cp < 0x800 || isSurrogate(cp)) return {};
    return {cp, 3};
  }
  const size_t length = sequenceLength(s[at]);
  if (length == 0 || s.size() - at < length) return {};
  char32_t cp = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(s[at + i]);
    if ((next & 0xC0) != 0x80) return {};
    cp = (cp << 6) | (next & 0x3F);
  }
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kShortest[length] || cp > kLast || isSurrogate(cp)) return {};
  return {cp, length};
}

// The code point of a text that is exactly one well-formed character; `otherwise` for any
// other text.
constexpr char32_t codePointOf(std::string_view character, char32_t otherwise = 0) {
  const Character c = decode(character);
  return c.length != 0 && c.length == character.size() ? c.codePoint : otherwise;
}

// How far to step from s[at] to the next character: the well-formed character's length, else
// one byte (a byte that starts no character stands for itself, as one replacement character).
constexpr size_t stepLength(std::string_view s, size_t at) {
  const size_t length = decode(s, at).length;
  return length == 0 ? 1 : length;
}

// Where the character that ends at `end` begins: the nearest byte before it that is no
// continuation byte (the text's start when there is none). `end` is above 0.
constexpr size_t previousStart(std::string_view s, size_t end) {
  size_t at = end - 1;
  while (at > 0 && isContinuation(s[at])) --at;
  return at;
}

// Appends the UTF-8 form of cp. A surrogate or a value above U+10FFFF is no character: nothing
// is written and the answer is false.
inline bool append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    if (isSurrogate(cp)) return false;
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp <= kLast) {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    return false;
  }
  return true;
}

// The UTF-8 form of cp; empty for a surrogate or a value above U+10FFFF.
inline std::string encode(char32_t cp) {
  std::string out;
  append(out, cp);
  return out;
}

}  // namespace numberinput::utf8
