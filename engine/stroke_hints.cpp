#include "engine/stroke_hints.h"

#include <cstring>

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

void appendShapes(std::string& out, std::string_view code) {
  out.reserve(out.size() + code.size() * 3);
  for (char digit : code) {
    if (int i = strokeIndex(digit); i >= 0) out.append(kShapes[i], 3);
  }
}

std::string shapes(std::string_view code) {
  std::string out;
  appendShapes(out, code);
  return out;
}

// Where the hint of `code` begins, or npos when there is none. One pass over what was typed:
// this runs for every shown candidate at every key.
size_t hintStart(std::string_view typed, std::string_view code) {
  if (code.size() < typed.size()) return std::string_view::npos;
  size_t from = std::string_view::npos;
  for (size_t i = 0; i < typed.size(); ++i) {
    if (typed[i] == '6') {
      if (from == std::string_view::npos) from = i;
    } else if (typed[i] != code[i]) {
      return std::string_view::npos;
    }
  }
  if (from == std::string_view::npos) from = typed.size();
  return code.size() > from ? from : std::string_view::npos;
}

std::string hint(std::string_view typed, std::string_view code) {
  size_t from = hintStart(typed, code);
  return from == std::string_view::npos ? std::string() : shapes(code.substr(from));
}

size_t appendHint(std::string& candidate, std::string_view typed, std::string_view code) {
  size_t from = hintStart(typed, code);
  if (from == std::string_view::npos) return 0;
  // Every shape is one character of the BMP, three bytes of UTF-8: the hint is written in
  // place after one resize, then cut to what was written.
  const size_t before = candidate.size();
  candidate.resize(before + 3 * (code.size() - from) + 2);
  char* out = candidate.data() + before;
  *out++ = '{';
  size_t units = 2;
  for (char digit : code.substr(from)) {
    if (int i = strokeIndex(digit); i >= 0) {
      std::memcpy(out, kShapes[i], 3);
      out += 3;
      ++units;
    }
  }
  *out++ = '}';
  candidate.resize(static_cast<size_t>(out - candidate.data()));
  return units;
}

std::string annotate(std::string candidate, std::string_view typed, std::string_view code) {
  appendHint(candidate, typed, code);
  return candidate;
}

const char* name(char digit) {
  int i = strokeIndex(digit);
  return i >= 0 ? kNames[i] : "";
}

}  // namespace numberinput::strokes
