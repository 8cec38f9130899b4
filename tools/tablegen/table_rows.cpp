/*
 * Turns stroke codes and vocabulary weights into sorted table rows. buildCharacterRows gathers
 * characters under their codes and prefixes, settles the order code by code from short to long and
 * records it in PD; once the rows are sorted, assignFullCodes reads the places back to choose a
 * full code for each. buildWordRows gives a word one row for each of its codes, with the entry's
 * weight as PD. Both finish with storageOrder, which writeCodeTables checks before it inserts
 * anything.
 */
#include "tools/tablegen/table_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <unordered_map>

#include "platform/candidate_panel.h"
#include "tools/tablegen/codes.h"
#include "tools/tablegen/utf8.h"

namespace numberinput::tablegen {

// Leaves out wt and code, so rows that differ only there compare equal.
bool operator==(const Row& a, const Row& b) {
  return a.srm == b.srm && a.hz == b.hz && a.pd == b.pd;
}

// PD is taken from the opposite row on each side, which makes that one key descending.
bool storageOrder(const Row& a, const Row& b) {
  return std::tie(a.srm, b.pd, a.hz) < std::tie(b.srm, a.pd, b.hz);
}

std::map<std::string, int64_t> characterWeights(const Vocabulary& vocabulary,
                                                CharacterWeighting weighting) {
  std::map<std::string, int64_t> weights;
  for (const auto& entry : vocabulary.entries) {
    const auto points = splitCodePoints(entry.text);
    if (!points) continue;
    if (points->size() == 1) {
      weights[entry.text] += entry.weight;
    } else if (weighting == CharacterWeighting::kAllOccurrences) {
      // A repeated character counts each time: an entry of weight 5 that holds it twice adds 10.
      for (const auto& point : *points) weights[point] += entry.weight;
    }
  }
  return weights;
}

namespace {

// Refers to a string inside the caller's `ranked` set; buildCharacterRows tells characters apart
// by that address, not by text.
struct Member {
  const std::string* character;
  int64_t weight;
  bool own;  // the code is this character's full code
};

// The text decides between equal weights, so the order is the same on every run.
bool heavierFirst(const Member& a, const Member& b) {
  if (a.weight != b.weight) return a.weight > b.weight;
  return *a.character < *b.character;
}

// Each row's full code: the character's code that continues the row's code; of several, the
// one under which the character stands earliest in its own list, then the first in the data.
void assignFullCodes(std::vector<Row>& rows, const StrokeData& strokes) {
  // Needs rows already in storage order: a code's rows are then adjacent with PD falling, and the
  // distance from the first is the place.
  std::unordered_map<std::string, size_t> place;  // "code\tcharacter" -> place in its list
  for (size_t i = 0, start = 0; i < rows.size(); ++i) {
    if (i == 0 || rows[i].srm != rows[i - 1].srm) start = i;
    place.emplace(std::to_string(rows[i].srm) + '\t' + rows[i].hz, i - start);
  }
  for (Row& row : rows) {
    const auto codes = strokes.codes.find(row.hz);
    if (codes == strokes.codes.end()) continue;
    const std::string prefix = std::to_string(row.srm);
    size_t best = SIZE_MAX;
    for (const auto& strokeCode : codes->second) {
      std::string code = characterCode(strokeCode);
      if (code.compare(0, prefix.size(), prefix) != 0) continue;
      const auto found = place.find(code + '\t' + row.hz);
      const size_t at = found == place.end() ? SIZE_MAX - 1 : found->second;
      // With full codes 1234 and 1251, row 12 takes 1234 first; if the character is at place 3
      // there and at place 0 under 1251, the latter replaces it. The strict comparison leaves a
      // tie to the earlier code.
      if (row.code.empty() || at < best) {
        row.code = std::move(code);
        best = at;
      }
    }
  }
}

}  // namespace

std::vector<Row> buildCharacterRows(const std::set<std::string>& ranked,
                                    const std::map<std::string, int64_t>& weights,
                                    const std::set<std::string>& fullCodeOnly,
                                    const StrokeData& strokes, const CharacterLayout& layout) {
  // Code -> ranked characters it is the full code or a prefix of, each once, then the
  // characters listed under it as their full code only.
  std::map<std::string, std::vector<Member>> sharing;
  std::map<std::string, std::vector<const std::string*>> unranked;
  for (const auto& character : ranked) {
    const auto codes = strokes.codes.find(character);
    if (codes == strokes.codes.end()) continue;
    const auto weight = weights.find(character);
    const int64_t w = weight == weights.end() ? 0 : weight->second;
    for (const auto& strokeCode : codes->second) {
      const std::string code = characterCode(strokeCode);
      // Code 1234 enters the character under 1, 12, 123 and 1234, as its own only under the last.
      for (size_t length = 1; length <= code.size(); ++length) {
        const bool own = length == code.size();
        auto& members = sharing[code.substr(0, length)];
        // Characters are visited one at a time, so a repeat is always the last one (a code
        // that is full for one stroke order and a prefix for another).
        if (!members.empty() && members.back().character == &character) {
          members.back().own = members.back().own || own;
        } else {
          members.push_back({&character, w, own});
        }
      }
    }
  }
  for (const auto& character : fullCodeOnly) {
    // Keeps a character from being listed through both sets: its two strings have different
    // addresses, so the pointer search in emit would not see the repeat.
    if (ranked.count(character)) continue;
    const auto codes = strokes.codes.find(character);
    if (codes == strokes.codes.end()) continue;
    for (const auto& strokeCode : codes->second) {
      auto& listed = unranked[characterCode(strokeCode)];
      if (listed.empty() || listed.back() != &character) listed.push_back(&character);
    }
  }

  std::vector<Row> rows;
  std::vector<const std::string*> order;
  // Writes the rows of one code from `order`, adding its full-code-only characters at the end,
  // then empties `order` for the next code. Three characters get PD 3, 2 and 1, so the final sort
  // preserves the chosen order.
  auto emit = [&](const std::string& code) {
    const int64_t srm = codeValue(code);
    if (const auto more = unranked.find(code); more != unranked.end()) {
      for (const auto* character : more->second) {
        // Two stroke orders with the same first six strokes list a character once.
        if (std::find(order.begin(), order.end(), character) == order.end()) {
          order.push_back(character);
        }
      }
    }
    for (size_t i = 0; i < order.size(); ++i) {
      const auto weight = weights.find(*order[i]);
      const int64_t wt = weight == weights.end() ? 0 : weight->second;
      rows.push_back({srm, *order[i], static_cast<int64_t>(order.size() - i), wt});
    }
    order.clear();
  };
  // Shorter codes first, so that each code knows what the shorter ones already offer.
  std::vector<std::pair<const std::string*, std::vector<Member>*>> byLength;
  for (auto& [code, members] : sharing) byLength.push_back({&code, &members});
  std::stable_sort(byLength.begin(), byLength.end(),
                   [](const auto& a, const auto& b) { return a.first->size() < b.first->size(); });
  // The fewest keys each character can be committed with so far.
  std::unordered_map<const std::string*, size_t> cheapest;
  // The 1000 stands for "not offered yet" and is far above the key count of any code of up to six
  // digits.
  auto keysFor = [&](const std::string* character) {
    const auto found = cheapest.find(character);
    return found == cheapest.end() ? size_t{1000} : found->second;
  };
  for (auto& [codePointer, membersPointer] : byLength) {
    const std::string& code = *codePointer;
    auto& members = *membersPointer;
    const size_t n = code.size();
    std::sort(members.begin(), members.end(), heavierFirst);
    if (layout.yieldServed) {
      // The best this code can do is n + 1 keys. With n = 3, a character first under a two-digit
      // code already costs 3 keys, so it yields. The stable sort keeps the weight order within
      // both groups.
      auto served = [&](const Member& m) { return !m.own && keysFor(m.character) <= n + 1; };
      std::stable_sort(members.begin(), members.end(),
                       [&](const Member& a, const Member& b) { return !served(a) && served(b); });
    }
    const size_t first = std::min(layout.firstPage, members.size());
    for (size_t i = 0; i < first; ++i) order.push_back(members[i].character);
    for (size_t i = first; i < members.size(); ++i) {
      if (members[i].own) order.push_back(members[i].character);
    }
    // The whole first page counts towards the limit, own characters included; own characters after
    // it do not. With firstPage 8, prefixLimit 10 and 12 members of which only index 8 is own past
    // the page, the code lists 8, then 9 and 10, and drops 11.
    size_t others = first;
    for (size_t i = first; i < members.size() && others < layout.prefixLimit; ++i) {
      if (!members[i].own) {
        order.push_back(members[i].character);
        ++others;
      }
    }
    // Must run before emit, which clears `order`. The first place costs n + 1 keys, the first
    // place of the second page n + 2.
    for (size_t i = 0; i < order.size(); ++i) {
      // The digits, "=" per page turned, then Space or "," and a digit.
      const size_t keys =
          n + i / CandidatePanel::kPageSize + (i % CandidatePanel::kPageSize == 0 ? 1 : 2);
      auto [it, added] = cheapest.emplace(order[i], keys);
      if (!added) it->second = std::min(it->second, keys);
    }
    emit(code);
    // Leaves in `unranked` just the codes that no ranked character shares, which the loop below
    // emits.
    unranked.erase(code);
  }
  for (const auto& [code, characters] : unranked) emit(code);
  // The sort has to precede assignFullCodes, which takes places from row positions.
  std::sort(rows.begin(), rows.end(), storageOrder);
  assignFullCodes(rows, strokes);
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
    // A character without strokes ended the loop early, so the lists are fewer than the
    // characters.
    if (characterCodes.size() != points->size()) {
      ++result.withoutCode;
      continue;
    }
    size_t combinations = 0;
    const auto codes = wordCodes(characterCodes, maxCombinations, &combinations);
    // Such a word is still stored, under the codes wordCodes returned.
    if (combinations > maxCombinations) ++result.combinationsCut;
    for (const auto& code : codes)
      result.rows.push_back({codeValue(code), entry.text, entry.weight});
    ++result.words;
  }
  std::sort(result.rows.begin(), result.rows.end(), storageOrder);
  return result;
}

}  // namespace numberinput::tablegen
