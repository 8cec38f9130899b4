/*
 * Measures and cuts UTF-8 text in UTF-16 units, and splits, joins and escapes the texts of
 * candidates and traces. Cutting goes through one decoding step that gets past malformed bytes,
 * while the validating functions stop at the first one. Functions that return a string_view point
 * into the caller's text, which must outlive the result.
 */
#include "platform/text.h"

#include <cstdint>

#include "platform/utf8.h"

namespace numberinput::text {
namespace {

// The code point at s[i] and its length; a byte that starts no character is one replacement
// character.
size_t step(std::string_view s, size_t i, uint32_t& cp) {
  const utf8::Character c = utf8::decode(s, i);
  cp = c.length == 0 ? utf8::kReplacement : c.codePoint;
  // A length of at least 1 keeps the callers' loops moving over malformed bytes.
  return c.length == 0 ? 1 : c.length;
}

// Zero digits of the Unicode decimal-digit blocks (Nd), each followed by nine more.
constexpr uint32_t kDigitZeros[] = {
    0x0030,  0x0660,  0x06F0,  0x07C0,  0x0966,  0x09E6,  0x0A66,  0x0AE6,  0x0B66,  0x0BE6,
    0x0C66,  0x0CE6,  0x0D66,  0x0DE6,  0x0E50,  0x0ED0,  0x0F20,  0x1040,  0x1090,  0x17E0,
    0x1810,  0x1946,  0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,
    0xA8D0,  0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066,
    0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0,
    0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x11F50, 0x16A60, 0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8,
    0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E4F0, 0x1E950, 0x1FBF0};

// The characters that appendEscaped writes as a backslash and a letter, with that letter.
constexpr std::pair<char, char> kEscapes[] = {{'\\', '\\'}, {'\t', 't'}, {'\n', 'n'}, {'\r', 'r'}};

}  // namespace

bool isValidUtf8(std::string_view s) {
  // Every row of a lookup passes here: ASCII is taken a byte at a time without decoding.
  for (size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t n = utf8::decode(s, i).length;
    if (n == 0) return false;
    i += n;
  }
  return true;
}

size_t utf16LengthIfValid(std::string_view s) {
  size_t units = 0;
  for (size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      ++units;
      continue;
    }
    const size_t n = utf8::decode(s, i).length;
    if (n == 0) return std::string_view::npos;
    i += n;
    // Four-byte characters lie above U+FFFF and take a surrogate pair in UTF-16.
    units += n == 4 ? 2 : 1;
  }
  return units;
}

size_t utf16Length(std::string_view s) {
  // One unit per character, two for a four-byte one; a stray continuation byte counts one,
  // as a replacement character would.
  size_t units = 0;
  size_t pendingContinuations = 0;
  for (char c : s) {
    unsigned char b = static_cast<unsigned char>(c);
    if (utf8::isContinuation(c) && pendingContinuations > 0) {
      --pendingContinuations;
      continue;
    }
    // The lead byte tells how many continuation bytes to pass over: 中 (E4 B8 AD) sets 2 here,
    // counts one unit, and its other two bytes add nothing.
    pendingContinuations = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    units += b >= 0xF0 && b < 0xF8 ? 2 : 1;
  }
  return units;
}

std::string utf16Prefix(std::string_view s, size_t units) {
  size_t taken = 0;
  size_t i = 0;
  uint32_t cp;
  while (i < s.size()) {
    size_t n = step(s, i, cp);
    size_t width = cp >= 0x10000 ? 2 : 1;
    // With "a😀" and units 2, a takes one unit and 😀 would make three, so the result is "a".
    if (taken + width > units) break;
    taken += width;
    i += n;
  }
  return std::string(s.substr(0, i));
}

std::string utf16Suffix(std::string_view s, size_t units) {
  size_t taken = 0;
  size_t i = 0;
  uint32_t cp;
  // Whole characters are skipped until the index is reached, so one whose two units straddle it is
  // skipped too: "a😀b" from 2 gives "b".
  while (i < s.size() && taken < units) {
    size_t n = step(s, i, cp);
    taken += cp >= 0x10000 ? 2 : 1;
    i += n;
  }
  return std::string(s.substr(i));
}

int decimalDigitValue(std::string_view character) {
  if (character.empty()) return -1;
  const char32_t cp = utf8::codePointOf(character, utf8::kReplacement);
  for (uint32_t zero : kDigitZeros) {
    // Each block runs from its zero through nine in order, so the distance is the value: U+0663
    // less 0x0660 gives 3.
    if (cp >= zero && cp <= zero + 9) return static_cast<int>(cp - zero);
  }
  return -1;
}

std::pair<std::string_view, std::string_view> splitAnnotation(std::string_view candidate) {
  size_t brace = candidate.find('{');
  if (brace == std::string_view::npos || brace == 0) return {candidate, {}};
  std::string_view annotation = candidate.substr(brace + 1);
  // The closing brace is optional: "a{b" and "a{b}" both give a and b.
  if (!annotation.empty() && annotation.back() == '}') annotation.remove_suffix(1);
  return {candidate.substr(0, brace), annotation};
}

std::pair<std::string_view, std::string> shownParts(std::string_view candidate,
                                                    std::string_view hint) {
  auto [text, annotation] = splitAnnotation(candidate);
  std::string shown(annotation);
  // The blank goes in only between two parts that are not empty: xing and 丨一 give "xing 丨一",
  // either one alone stands without it.
  if (!shown.empty() && !hint.empty()) shown += ' ';
  shown += hint;
  return {text, std::move(shown)};
}

std::string withHint(std::string_view candidate, std::string_view hint) {
  std::string joined(candidate);
  if (!hint.empty()) joined.append("{").append(hint).append("}");
  return joined;
}

void appendEscaped(std::string& out, std::string_view text) {
  // Going byte by byte cannot split a character, because the escaped ones are ASCII and every byte
  // of a longer UTF-8 character is 0x80 or above. The backslash is escaped as well, so a typed
  // backslash and n stay distinct from a line feed.
  for (char c : text) {
    if (const std::optional<char> letter = escapeLetter(c)) {
      out += '\\';
      out += *letter;
    } else {
      out += c;
    }
  }
}

std::optional<char> escapeLetter(char character) {
  for (const auto& [escaped, letter] : kEscapes) {
    if (character == escaped) return letter;
  }
  return std::nullopt;
}

// The inverse of escapeLetter over the same table, so a pair added there works in both directions;
// letters must stay unique, as the first match wins.
std::optional<char> escapedCharacter(char letter) {
  for (const auto& [escaped, itsLetter] : kEscapes) {
    if (letter == itsLetter) return escaped;
  }
  return std::nullopt;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  // A text of blanks alone ends up empty in the first loop, and the second then has nothing to do.
  return s;
}

}  // namespace numberinput::text
