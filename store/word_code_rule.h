// The rule that makes a word's code from its characters' stroke codes. The generator codes the
// table's words with it and the engine the user's own words, so both give the same codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace numberinput {

// How many codes one word gets at most when its characters have several stroke orders.
inline constexpr size_t kMaxWordCodes = 16;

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

// The same codes as numbers (their digits are 1-5, so the number keeps every one), appended to
// *out; none already appended for this word twice.
void appendWordCodeValues(const std::vector<const std::vector<std::string>*>& characterCodes,
                          size_t maxCombinations, std::vector<uint32_t>* out);

}  // namespace numberinput
