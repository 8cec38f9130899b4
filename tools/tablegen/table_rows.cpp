#include "tools/tablegen/table_rows.h"

#include <algorithm>
#include <tuple>

#include "tools/tablegen/codes.h"
#include "tools/tablegen/utf8.h"

namespace numberinput::tablegen {

bool operator==(const Row& a, const Row& b) {
  return a.srm == b.srm && a.hz == b.hz && a.pd == b.pd;
}

bool storageOrder(const Row& a, const Row& b) {
  return std::tie(a.srm, b.pd, a.hz) < std::tie(b.srm, a.pd, b.hz);
}

std::map<std::string, int64_t> characterWeights(const Vocabulary& vocabulary) {
  std::map<std::string, int64_t> weights;
  for (const auto& entry : vocabulary.entries) {
    const auto points = splitCodePoints(entry.text);
    if (points && points->size() == 1) weights[entry.text] += entry.weight;
  }
  return weights;
}

namespace {

struct Member {
  const std::string* character;
  int64_t weight;
};

bool heavierFirst(const Member& a, const Member& b) {
  if (a.weight != b.weight) return a.weight > b.weight;
  return *a.character < *b.character;
}

}  // namespace

std::vector<Row> buildCharacterRows(const std::set<std::string>& characters,
                                    const std::map<std::string, int64_t>& weights,
                                    const StrokeData& strokes, size_t prefixLimit) {
  std::map<std::string, std::vector<Member>> sharing;  // code -> characters it is a prefix of
  std::map<std::string, std::vector<Member>> full;     // code -> characters it is the full code of
  for (const auto& character : characters) {
    const auto codes = strokes.codes.find(character);
    if (codes == strokes.codes.end()) continue;
    const auto weight = weights.find(character);
    const Member member{&character, weight == weights.end() ? 0 : weight->second};
    for (const auto& strokeCode : codes->second) {
      const std::string code = characterCode(strokeCode);
      auto& owners = full[code];
      if (owners.empty() || owners.back().character != &character) owners.push_back(member);
      for (size_t length = 1; length <= code.size(); ++length) {
        // Characters are visited one at a time, so a repeat is always the last one.
        auto& members = sharing[code.substr(0, length)];
        if (members.empty() || members.back().character != &character) members.push_back(member);
      }
    }
  }

  std::vector<Row> rows;
  for (auto& [code, members] : sharing) {
    std::sort(members.begin(), members.end(), heavierFirst);
    if (members.size() > prefixLimit) members.resize(prefixLimit);
    if (const auto owners = full.find(code); owners != full.end()) {
      members.insert(members.end(), owners->second.begin(), owners->second.end());
      std::sort(members.begin(), members.end(), heavierFirst);
      members.erase(
          std::unique(members.begin(), members.end(),
                      [](const Member& a, const Member& b) { return a.character == b.character; }),
          members.end());
    }
    const int64_t srm = codeValue(code);
    for (const auto& member : members) rows.push_back({srm, *member.character, member.weight});
  }
  std::sort(rows.begin(), rows.end(), storageOrder);
  return rows;
}

WordRows buildWordRows(const Vocabulary& vocabulary, const StrokeData& strokes,
                       size_t maxCombinations) {
  WordRows result;
  std::vector<const std::vector<std::string>*> characterCodes;
  for (const auto& entry : vocabulary.entries) {
    const auto points = splitCodePoints(entry.text);
    if (!points || points->size() < 2) continue;
    characterCodes.clear();
    for (const auto& point : *points) {
      const auto codes = strokes.codes.find(point);
      if (codes == strokes.codes.end()) break;
      characterCodes.push_back(&codes->second);
    }
    if (characterCodes.size() != points->size()) {
      ++result.withoutCode;
      continue;
    }
    size_t combinations = 0;
    const auto codes = wordCodes(characterCodes, maxCombinations, &combinations);
    if (combinations > maxCombinations) ++result.combinationsCut;
    for (const auto& code : codes)
      result.rows.push_back({codeValue(code), entry.text, entry.weight});
    ++result.words;
  }
  std::sort(result.rows.begin(), result.rows.end(), storageOrder);
  return result;
}

}  // namespace numberinput::tablegen
