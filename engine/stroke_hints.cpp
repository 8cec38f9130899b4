#include "engine/stroke_hints.h"

namespace numberinput::strokes {
namespace {

// The CJK stroke block (U+31C0-U+31EF) would draw the strokes more exactly, but
// WenQuanYi Micro Hei, one of the two fonts of Debian's Chinese desktops, has none of it;
// these ideographs are in every CJK font.
constexpr const char* kShapes[] = {"一", "丨", "丿", "丶", "乙", "＊"};
constexpr const char* kNames[] = {"横", "竖", "撇", "点", "折", "任意"};

int strokeIndex(char digit) {
  return digit >= '1' && digit <= '6' ? digit - '1' : -1;
}

}  // namespace

std::string shapes(std::string_view code) {
  std::string out;
  out.reserve(code.size() * 3);
  for (char digit : code) {
    if (int i = strokeIndex(digit); i >= 0) out += kShapes[i];
  }
  return out;
}

std::string hint(std::string_view typed, std::string_view code) {
  size_t from = typed.find('6');
  if (from == std::string_view::npos) from = typed.size();
  if (code.size() <= from || code.size() < typed.size()) return {};
  for (size_t i = 0; i < typed.size(); ++i) {
    if (typed[i] != '6' && typed[i] != code[i]) return {};
  }
  return shapes(code.substr(from));
}

std::string annotate(std::string candidate, std::string_view typed, std::string_view code) {
  std::string shown = hint(typed, code);
  if (shown.empty()) return candidate;
  candidate.reserve(candidate.size() + shown.size() + 2);
  candidate += '{';
  candidate += shown;
  candidate += '}';
  return candidate;
}

const char* name(char digit) {
  int i = strokeIndex(digit);
  return i >= 0 ? kNames[i] : "";
}

}  // namespace numberinput::strokes
