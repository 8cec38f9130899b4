// Strokes drawn as shapes: what the stroke hints put beside a candidate and in the marked
// text, and the names read aloud for the stroke keys.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "store/stroke_shapes.h"

namespace numberinput::strokes {

// The strokes of a candidate's code still to type after `typed`: its code from the typed
// length on, and when `typed` holds wildcards, from its first wildcard on, so the hint also
// shows the strokes the wildcards stood for. Empty when nothing is left, and when `code` does
// not continue what was typed.
std::string hint(std::string_view typed, std::string_view code);

// A candidate with its hint as display-only text ("中{丨一}"); the candidate alone when the
// hint is empty.
std::string annotate(std::string candidate, std::string_view typed, std::string_view code);

// Appends the hint to `candidate` as display-only text ("{丨一}"), in place and without a copy
// of the candidate; returns the UTF-16 units added (0 when the hint is empty).
size_t appendHint(std::string& candidate, std::string_view typed, std::string_view code);

// The spoken name of a stroke key (横 竖 撇 点 折, 任意 for 6); empty for any other key.
const char* name(char digit);

}  // namespace numberinput::strokes
