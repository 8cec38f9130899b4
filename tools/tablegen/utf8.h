// Splitting UTF-8 text into code points, for character-level work on words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace numberinput::tablegen {

// The code points of `text`, each as its own UTF-8 string; nullopt when the
// text is not well-formed UTF-8 (overlong forms and surrogates included).
std::optional<std::vector<std::string>> splitCodePoints(std::string_view text);

// The UTF-8 encoding of one code point; empty for values outside Unicode.
std::string encodeCodePoint(char32_t cp);

}  // namespace numberinput::tablegen
