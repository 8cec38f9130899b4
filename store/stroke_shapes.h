// Strokes drawn as shapes, for a code shown to the user: the candidates' stroke hints and the
// codes of the user's word list in the settings.
#pragma once

#include <string>
#include <string_view>

namespace numberinput::strokes {

// The shape of one stroke digit (1-5 as their strokes, 6 any stroke as ＊), three bytes of
// UTF-8; null for any other character.
const char* shapeOf(char digit);

// The shape of each digit of a code; other characters are left out.
std::string shapes(std::string_view code);
void appendShapes(std::string& out, std::string_view code);

}  // namespace numberinput::strokes
