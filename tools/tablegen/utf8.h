// Splitting UTF-8 text into its characters, for character-level work on words; the codec
// itself is the platform's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/utf8.h"

namespace numberinput::tablegen {

// The characters of `text`, each as its own UTF-8 string; nullopt when the text is not
// well-formed UTF-8 (overlong forms and surrogates included).
std::optional<std::vector<std::string>> splitCodePoints(std::string_view text);

}  // namespace numberinput::tablegen
