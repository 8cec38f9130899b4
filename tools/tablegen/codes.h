// The code rules: stroke letters to digits, character codes and word codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace numberinput::tablegen {

// Codes are digit strings over 1..5 and never longer than this, so that they
// fit the engine's integer SRM column and its six-key composition.
inline constexpr size_t kMaxCodeLength = 6;

// Stroke letters h s p n z become digits 1 2 3 4 5. Anything else (another
// letter, a digit, an empty sequence) makes the whole sequence invalid.
std::optional<std::string> strokesToDigits(std::string_view letters);

// The character's code: its first kMaxCodeLength strokes, or all of them.
std::string characterCode(std::string_view digits);

// How many strokes each of a word's characters contributes, by position:
// 2 characters take 3+3, 3 take 2+2+2, four or more take 2+2+1 from the first
// three and 1 from the last (0 for the characters in between).
std::vector<size_t> wordCodeTakes(size_t characterCount);

// Every code of a word, given each character's stroke codes (digit strings,
// several when the character has several stroke orders). Combinations are
// enumerated in the order the codes are given and cut at `maxCombinations`;
// the result has no duplicates. Empty when fewer than two characters or a
// character has no code. `combinations`, when given, receives how many
// combinations there were before the cut.
std::vector<std::string> wordCodes(
    const std::vector<const std::vector<std::string>*>& characterCodes, size_t maxCombinations,
    size_t* combinations = nullptr);
std::vector<std::string> wordCodes(const std::vector<std::vector<std::string>>& characterCodes,
                                   size_t maxCombinations, size_t* combinations = nullptr);

// The integer stored in SRM for a digit code ("2512" -> 2512).
int64_t codeValue(std::string_view digits);

}  // namespace numberinput::tablegen
