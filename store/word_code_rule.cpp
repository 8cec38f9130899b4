#include "store/word_code_rule.h"

#include <algorithm>

namespace numberinput {

std::vector<size_t> wordCodeTakes(size_t characterCount) {
  if (characterCount < 2) return {};
  if (characterCount == 2) return {3, 3};
  if (characterCount == 3) return {2, 2, 2};
  std::vector<size_t> takes(characterCount, 0);
  takes[0] = 2;
  takes[1] = 2;
  takes[2] = 1;
  takes[characterCount - 1] = 1;
  return takes;
}

namespace {

// The distinct prefixes of length `take` over one character's codes, in the
// order of its codes.
std::vector<std::string> distinctPrefixes(const std::vector<std::string>& codes, size_t take) {
  std::vector<std::string> out;
  for (const auto& code : codes) {
    std::string prefix = code.substr(0, std::min(code.size(), take));
    if (std::find(out.begin(), out.end(), prefix) == out.end()) out.push_back(std::move(prefix));
  }
  return out;
}

}  // namespace

std::vector<std::string> wordCodes(
    const std::vector<const std::vector<std::string>*>& characterCodes, size_t maxCombinations,
    size_t* combinations) {
  if (combinations) *combinations = 0;
  const std::vector<size_t> takes = wordCodeTakes(characterCodes.size());
  if (takes.empty() || maxCombinations == 0) return {};

  std::vector<std::vector<std::string>> parts;
  size_t total = 1;
  for (size_t i = 0; i < takes.size(); ++i) {
    if (takes[i] == 0) continue;
    parts.push_back(distinctPrefixes(*characterCodes[i], takes[i]));
    if (parts.back().empty()) return {};
    total *= parts.back().size();
  }
  if (combinations) *combinations = total;

  // Odometer over the choices, last position fastest.
  std::vector<size_t> choice(parts.size(), 0);
  std::vector<std::string> out;
  for (size_t made = 0; made < maxCombinations; ++made) {
    std::string code;
    for (size_t p = 0; p < parts.size(); ++p) code += parts[p][choice[p]];
    if (std::find(out.begin(), out.end(), code) == out.end()) out.push_back(std::move(code));

    size_t p = parts.size();
    while (p > 0) {
      --p;
      if (++choice[p] < parts[p].size()) break;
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
