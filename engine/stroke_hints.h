// Strokes drawn as shapes: what the stroke hints put beside a candidate and in the marked
// text, and the names read aloud for the stroke keys.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "store/stroke_shapes.h"

namespace numberinput::strokes {

// The strokes of a candidate's code still to type after what was typed: its code from the
// typed length on, and when the typed code holds wildcards, from its first wildcard on, so the
// hint also shows the strokes the wildcards stood for. Empty when nothing is left, and when the
// code does not continue what was typed. What was typed is looked at once for a whole page.
// With nothing typed the hint is the whole code, which may hold several stroke orders with a
// blank between (a lookup by reading shows them all).
class Hints {
 public:
  explicit Hints(std::string_view typed) : Hints(typed, typed.find('6')) {}
  // With the place of the first wildcard typed (npos: none), found once for a list.
  Hints(std::string_view typed, size_t wildcard) : typed_(typed), wildcard_(wildcard) {}
  // Draws the hint of `code` at `out`, which has shapesRoom(code) bytes; returns the end.
  char* draw(char* out, std::string_view code) const {
    size_t from = start(code);
    if (from == std::string_view::npos) return out;
    return drawShapes(out, code.data() + from, code.data() + code.size());
  }
  // How many shapes (and blanks) the hint has, without drawing them: what the width budget
  // needs.
  size_t length(std::string_view code) const;

 private:
  // Where the hint begins in `code`, or npos when there is none.
  size_t start(std::string_view code) const {
    const size_t typed = typed_.size();
    if (code.size() < typed) return std::string_view::npos;
    if (wildcard_ == std::string_view::npos) {
      if (code.size() == typed) return std::string_view::npos;
      for (size_t i = 0; i < typed; ++i) {
        if (typed_[i] != code[i]) return std::string_view::npos;
      }
      return typed;
    }
    // From the first wildcard on, which lies before the code's end.
    for (size_t i = 0; i < typed; ++i) {
      if (typed_[i] != '6' && typed_[i] != code[i]) return std::string_view::npos;
    }
    return wildcard_;
  }

  std::string_view typed_;
  size_t wildcard_;
};

std::string hint(std::string_view typed, std::string_view code);

// A candidate with its hint as display-only text ("中{丨一}"); the candidate alone when the
// hint is empty.
std::string annotate(std::string candidate, std::string_view typed, std::string_view code);

// The spoken name of a stroke key (横 竖 撇 点 折, 任意 for 6); empty for any other key.
const char* name(char digit);

}  // namespace numberinput::strokes
