// How a candidate's annotation (its stroke hint) is drawn in a desktop framework's panel. The
// panels' Chinese fonts draw 一一 as one dash, and one blank sets the hint no further from its
// candidate than the strokes are from each other (里 一一丨一 read as one entry): the hint
// stands in tortoise-shell brackets right after the candidate (〔 〕 keep 11 px of blank to the
// candidate at 11 pt, against 4 for a blank), and a four-per-em space parts two horizontal
// strokes (5 to 6 px of blank between them at 10 and 11 pt, against 2).
#pragma once

#include <string>
#include <string_view>

namespace numberinput::desktop {

std::string panelAnnotation(std::string_view annotation);

}  // namespace numberinput::desktop
