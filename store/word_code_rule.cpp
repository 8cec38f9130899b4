#include "store/word_code_rule.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace numberinput {
namespace {

// How many strokes the character at `position` of a word of `count` characters contributes.
size_t takeAt(size_t position, size_t count) {
  if (count < 2) return 0;
  if (count == 2) return 3;
  if (count == 3) return 2;
  if (position < 2) return 2;
  return position == 2 || position == count - 1 ? 1 : 0;
}

// At most four characters contribute strokes (the first three and the last).
constexpr size_t kMaxParts = 4;

}  // namespace

std::vector<size_t> wordCodeTakes(size_t characterCount) {
  std::vector<size_t> takes;
  for (size_t i = 0; i < characterCount && characterCount >= 2; ++i)
    takes.push_back(takeAt(i, characterCount));
  return takes;
}

// Runs once per word of the user's list when it is read, so the choices are views into the
// given codes: no allocation but the prefixes' list and the result.
std::vector<std::string> wordCodes(
    const std::vector<const std::vector<std::string>*>& characterCodes, size_t maxCombinations,
    size_t* combinations) {
  if (combinations) *combinations = 0;
  const size_t count = characterCodes.size();
  if (count < 2 || maxCombinations == 0) return {};

  // Each contributing character's distinct prefixes, in the order of its codes, one part after
  // another in `prefixes`; part p is [begins[p], begins[p + 1]).
  std::vector<std::string_view> prefixes;
  prefixes.reserve(2 * kMaxParts);
  std::array<size_t, kMaxParts + 1> begins{};
  size_t parts = 0;
  size_t total = 1;
  for (size_t i = 0; i < count; ++i) {
    const size_t take = takeAt(i, count);
    if (take == 0) continue;
    const size_t begin = prefixes.size();
    for (const std::string& code : *characterCodes[i]) {
      const std::string_view prefix(code.data(), std::min(code.size(), take));
      if (std::find(prefixes.begin() + static_cast<std::ptrdiff_t>(begin), prefixes.end(),
                    prefix) == prefixes.end())
        prefixes.push_back(prefix);
    }
    if (prefixes.size() == begin) return {};
    total *= prefixes.size() - begin;
    begins[parts] = begin;
    begins[++parts] = prefixes.size();
  }
  if (combinations) *combinations = total;

  // Odometer over the choices, last position fastest.
  std::array<size_t, kMaxParts> choice{};
  std::vector<std::string> out;
  std::string code;
  for (size_t made = 0; made < maxCombinations; ++made) {
    code.clear();
    for (size_t p = 0; p < parts; ++p) code += prefixes[begins[p] + choice[p]];
    if (std::find(out.begin(), out.end(), code) == out.end()) out.push_back(code);

    size_t p = parts;
    while (p > 0) {
      --p;
      if (++choice[p] < begins[p + 1] - begins[p]) break;
      choice[p] = 0;
      if (p == 0) return out;
    }
  }
  return out;
}

std::vector<std::string> wordCodes(const std::vector<std::vector<std::string>>& characterCodes,
                                   size_t maxCombinations, size_t* combinations) {
  std::vector<const std::vector<std::string>*> pointers;
  for (const auto& codes : characterCodes) pointers.push_back(&codes);
  return wordCodes(pointers, maxCombinations, combinations);
}

}  // namespace numberinput
