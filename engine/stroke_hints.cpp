#include "engine/stroke_hints.h"

namespace numberinput::strokes {
namespace {

constexpr const char* kNames[] = {"横", "竖", "撇", "点", "折", "任意"};

int strokeIndex(char digit) {
  return digit >= '1' && digit <= '6' ? digit - '1' : -1;
}

}  // namespace

// Where the hint of `code` begins, or npos when there is none.
size_t hintStart(std::string_view typed, std::string_view code) {
  size_t from = typed.find('6');
  if (from == std::string_view::npos) from = typed.size();
  if (code.size() <= from || code.size() < typed.size()) return std::string_view::npos;
  for (size_t i = 0; i < typed.size(); ++i) {
    if (typed[i] != '6' && typed[i] != code[i]) return std::string_view::npos;
  }
  return from;
}

std::string hint(std::string_view typed, std::string_view code) {
  size_t from = hintStart(typed, code);
  return from == std::string_view::npos ? std::string() : shapes(code.substr(from));
}

size_t appendHint(std::string& candidate, std::string_view typed, std::string_view code) {
  size_t from = hintStart(typed, code);
  if (from == std::string_view::npos) return 0;
  // Every shape is one character of the BMP, three bytes of UTF-8.
  candidate.reserve(candidate.size() + 3 * (code.size() - from) + 2);
  candidate += '{';
  size_t units = 2;
  for (char digit : code.substr(from)) {
    if (const char* shape = shapeOf(digit)) {
      candidate.append(shape, 3);
      ++units;
    }
  }
  candidate += '}';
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
