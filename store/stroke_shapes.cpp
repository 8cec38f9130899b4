#include "store/stroke_shapes.h"

namespace numberinput::strokes {
namespace {

// The CJK stroke block (U+31C0-U+31EF) would draw the strokes more exactly, but
// WenQuanYi Micro Hei, one of the two fonts of Debian's Chinese desktops, has none of it;
// these ideographs are in every CJK font.
constexpr const char* kShapes[] = {"一", "丨", "丿", "丶", "乙", "＊"};

}  // namespace

const char* shapeOf(char digit) {
  return digit >= '1' && digit <= '6' ? kShapes[digit - '1'] : nullptr;
}

void appendShapes(std::string& out, std::string_view code) {
  out.reserve(out.size() + code.size() * 3);
  for (char digit : code) {
    if (const char* shape = shapeOf(digit)) out.append(shape, 3);
  }
}

std::string shapes(std::string_view code) {
  std::string out;
  appendShapes(out, code);
  return out;
}

}  // namespace numberinput::strokes
