// Strokes drawn as shapes, for a code shown to the user: the candidates' stroke hints and the
// codes of the user's word list in the settings.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace numberinput::strokes {

// The CJK stroke block (U+31C0-U+31EF) would draw the strokes more exactly, but
// WenQuanYi Micro Hei, one of the two fonts of Debian's Chinese desktops, has none of it;
// these ideographs are in every CJK font. Three bytes each and a NUL: a shape is copied as four
// bytes, the fourth overwritten by the next.
inline constexpr char kShapes[][4] = {"一", "丨", "丿", "丶", "乙", "＊"};

// The shape of each digit of a code: 1-5 as their strokes, 6 (any stroke) as ＊; a blank (between
// a character's stroke orders) stays a blank; other characters are left out. Each shape is one
// UTF-16 unit, three bytes of UTF-8.
std::string shapes(std::string_view code);
void appendShapes(std::string& out, std::string_view code);

// The bytes drawShapes may write for `code`: the last shape is written with one byte to spare.
inline size_t shapesRoom(std::string_view code) {
  return 3 * code.size() + 1;
}
// Draws the shapes of the digits from `begin` to `end` at `out`, which has room for them (see
// shapesRoom); returns the end of what was drawn. Inline: it runs for every shown candidate.
inline char* drawShapes(char* out, const char* begin, const char* end) {
  for (; begin != end; ++begin) {
    unsigned i = static_cast<unsigned>(static_cast<unsigned char>(*begin)) - '1';
    if (i < 6) {
      std::memcpy(out, kShapes[i], 4);
      out += 3;
    } else if (*begin == ' ') {
      *out++ = ' ';
    }
  }
  return out;
}

}  // namespace numberinput::strokes
