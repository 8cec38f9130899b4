/*
 * Builds stroke hints as strings, measures them without drawing, and names stroke keys. Drawing
 * and measuring both take their starting point from Hints::start, so they agree on where a hint
 * begins.
 */
#include "engine/stroke_hints.h"

#include <cstring>

#include "platform/text.h"

namespace numberinput::strokes {
namespace {

constexpr const char* kNames[] = {"横", "竖", "撇", "点", "折", "任意"};

int strokeIndex(char digit) {
  return digit >= '1' && digit <= '6' ? digit - '1' : -1;
}

}  // namespace

// With 12 typed, code 1234 starts at 2 and counts 2.
size_t Hints::length(std::string_view code) const {
  size_t from = start(code);
  if (from == std::string_view::npos) return 0;
  size_t count = 0;
  // A blank between stroke orders is drawn too, one unit wide.
  for (char digit : code.substr(from)) count += strokeIndex(digit) >= 0 || digit == ' ';
  return count;
}

std::string hint(std::string_view typed, std::string_view code) {
  // Sized for the whole code first, then cut to what draw wrote; with no hint that is nothing.
  std::string out(shapesRoom(code), '\0');
  out.resize(static_cast<size_t>(Hints(typed).draw(out.data(), code) - out.data()));
  return out;
}

std::string annotate(std::string candidate, std::string_view typed, std::string_view code) {
  return text::withHint(candidate, hint(typed, code));
}

const char* name(char digit) {
  int i = strokeIndex(digit);
  return i >= 0 ? kNames[i] : "";
}

}  // namespace numberinput::strokes
