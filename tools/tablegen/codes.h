// The code rules: stroke letters to digits, character codes and word codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/word_code_rule.h"

namespace numberinput::tablegen {

// Codes are digit strings over 1..5 and never longer than this, so that they
// fit the engine's integer SRM column and its six-key composition.
inline constexpr size_t kMaxCodeLength = 6;

// Stroke letters h s p n z become digits 1 2 3 4 5. Anything else (another
// letter, a digit, an empty sequence) makes the whole sequence invalid.
std::optional<std::string> strokesToDigits(std::string_view letters);

// The character's code: its first kMaxCodeLength strokes, or all of them.
std::string characterCode(std::string_view digits);

// The word rule is shared with the engine, which codes the user's own words by it.
using numberinput::wordCodes;
using numberinput::wordCodeTakes;

// The integer stored in SRM for a digit code ("2512" -> 2512).
int64_t codeValue(std::string_view digits);

}  // namespace numberinput::tablegen
