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

// The rule itself: calls emit(chosen, parts) with each combination of the contributing
// characters' prefixes (views into the given codes), in the rule's order, at most
// maxCombinations times. Runs for every word of the user's list when the list is read, so it
// allocates nothing but the list of prefixes.
template <class Emit>
void combine(const std::vector<const std::vector<std::string>*>& characterCodes,
             size_t maxCombinations, size_t* combinations, Emit emit) {
  if (combinations) *combinations = 0;
  const size_t count = characterCodes.size();
  if (count < 2 || maxCombinations == 0) return;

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
    if (prefixes.size() == begin) return;
    total *= prefixes.size() - begin;
    begins[parts] = begin;
    begins[++parts] = prefixes.size();
  }
  if (combinations) *combinations = total;

  // Odometer over the choices, last position fastest.
  std::array<size_t, kMaxParts> choice{};
  std::array<std::string_view, kMaxParts> chosen{};
  for (size_t made = 0; made < maxCombinations; ++made) {
    for (size_t p = 0; p < parts; ++p) chosen[p] = prefixes[begins[p] + choice[p]];
    emit(chosen, parts);

    size_t p = parts;
    while (p > 0) {
      --p;
      if (++choice[p] < begins[p + 1] - begins[p]) break;
      choice[p] = 0;
      if (p == 0) return;
    }
  }
}

}  // namespace

std::vector<size_t> wordCodeTakes(size_t characterCount) {
  std::vector<size_t> takes;
  for (size_t i = 0; i < characterCount && characterCount >= 2; ++i)
    takes.push_back(takeAt(i, characterCount));
  return takes;
}

std::vector<std::string> wordCodes(
    const std::vector<const std::vector<std::string>*>& characterCodes, size_t maxCombinations,
    size_t* combinations) {
  std::vector<std::string> out;
  std::string code;
  combine(characterCodes, maxCombinations, combinations,
          [&](const std::array<std::string_view, kMaxParts>& chosen, size_t parts) {
            code.clear();
            for (size_t p = 0; p < parts; ++p) code += chosen[p];
            if (std::find(out.begin(), out.end(), code) == out.end()) out.push_back(code);
          });
  return out;
}

void appendWordCodeValues(const std::vector<const std::vector<std::string>*>& characterCodes,
                          size_t maxCombinations, std::vector<uint32_t>* out) {
  const size_t first = out->size();
  combine(characterCodes, maxCombinations, nullptr,
          [&](const std::array<std::string_view, kMaxParts>& chosen, size_t parts) {
            uint32_t value = 0;
            for (size_t p = 0; p < parts; ++p) {
              for (char digit : chosen[p]) value = value * 10 + static_cast<uint32_t>(digit - '0');
            }
            if (std::find(out->begin() + static_cast<std::ptrdiff_t>(first), out->end(), value) ==
                out->end())
              out->push_back(value);
          });
}

std::vector<std::string> wordCodes(const std::vector<std::vector<std::string>>& characterCodes,
                                   size_t maxCombinations, size_t* combinations) {
  std::vector<const std::vector<std::string>*> pointers;
  for (const auto& codes : characterCodes) pointers.push_back(&codes);
  return wordCodes(pointers, maxCombinations, combinations);
}

}  // namespace numberinput
