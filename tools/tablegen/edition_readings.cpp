#include "tools/tablegen/edition_readings.h"

#include <algorithm>
#include <cstdio>

namespace numberinput::tablegen {

namespace {

std::map<std::string, CharacterFacts> factsOf(const std::vector<Row>& characters) {
  std::map<std::string, CharacterFacts> facts;
  for (const Row& row : characters) {
    CharacterFacts& fact = facts[row.hz];
    fact.weight = std::max(fact.weight, row.wt);
    // A row under the character's full code carries that code; every stroke order has one.
    if (!row.code.empty() && row.code == std::to_string(row.srm) &&
        std::find(fact.codes.begin(), fact.codes.end(), row.code) == fact.codes.end()) {
      fact.codes.push_back(row.code);
    }
  }
  return facts;
}

// Toned keys from one set of lists, the toneless ones and their beginnings from another.
ReadingLists tonedFrom(ReadingLists toned, const ReadingLists& toneless) {
  std::erase_if(toned, [](const auto& list) {
    const char last = list.first.back();
    return last < '0' || last > '9';
  });
  for (const auto& [key, list] : toneless) {
    const char last = key.back();
    if (last < '0' || last > '9') toned[key] = list;
  }
  return toned;
}

// The heaviest characters' place under the toneless key of their main reading.
struct FirstPage {
  size_t asked = 0;
  size_t onFirstPage = 0;
  size_t absent = 0;
};
FirstPage measureFirstPage(const ReadingLists& lists, const std::vector<std::string>& top,
                           const ReadingsOf& truth) {
  FirstPage out;
  for (const std::string& character : top) {
    const auto readings = truth.find(character);
    if (readings == truth.end() || readings->second.empty()) continue;
    ++out.asked;
    const auto list = lists.find(readings->second.front().syllable);
    if (list == lists.end()) {
      ++out.absent;
      continue;
    }
    const auto at = std::find(list->second.begin(), list->second.end(), character);
    if (at == list->second.end()) {
      ++out.absent;
    } else if (at - list->second.begin() < 9) {
      ++out.onFirstPage;
    }
  }
  return out;
}

std::string line(const char* what, const FirstPage& page) {
  char text[256];
  std::snprintf(
      text, sizeof text, "  %s: %zu of %zu on page 1 (%.1f%%), %zu not under it\n", what,
      page.onFirstPage, page.asked,
      page.asked ? 100.0 * static_cast<double>(page.onFirstPage) / static_cast<double>(page.asked)
                 : 0.0,
      page.absent);
  return text;
}

size_t entries(const ReadingLists& lists) {
  size_t n = 0;
  for (const auto& [key, list] : lists) n += list.size();
  return n;
}

}  // namespace

EditionReadings buildEditionReadings(const ReadingSources& sources,
                                     const std::vector<Row>& characters) {
  EditionReadings out;
  out.facts = factsOf(characters);
  const UnihanReadings unihan = loadUnihanReadings(sources.unihanDir);

  // Both weightings are built and measured; the chosen one is written.
  const ReadingLists pinyinUnihan = buildReadingLists(unihan.pinyin, out.facts);
  ReadingsOf luna = loadRimeReadings(sources.pinyinDict, false);
  addMissingReadings(luna, unihan.pinyin, kMinorShare);
  const ReadingLists pinyinRime = tonedFrom(pinyinUnihan, buildReadingLists(luna, out.facts));
  const ReadingLists jyutpingUnihan = buildReadingLists(unihan.jyutping, out.facts);
  ReadingsOf jyut = loadRimeReadings(sources.jyutpingDict, true);
  addMissingReadings(jyut, unihan.jyutping, kMinorShare);
  const ReadingLists jyutpingRime = buildReadingLists(jyut, out.facts);
  const bool rimePinyin = sources.pinyin == ReadingWeights::kRime;
  const bool rimeJyutping = sources.jyutping == ReadingWeights::kRime;
  out.pinyin = rimePinyin ? pinyinRime : pinyinUnihan;
  out.jyutping = rimeJyutping ? jyutpingRime : jyutpingUnihan;

  std::vector<std::pair<int64_t, std::string>> byWeight;
  for (const auto& [character, fact] : out.facts) byWeight.emplace_back(-fact.weight, character);
  std::sort(byWeight.begin(), byWeight.end());
  std::vector<std::string> top;
  for (size_t i = 0; i < byWeight.size() && i < 3000; ++i) top.push_back(byWeight[i].second);

  // What counts as a character's main reading: Unihan's customary Mandarin reading (kMandarin
  // first), and jyut6ping3's heaviest Cantonese reading.
  ReadingsOf mainMandarin;
  for (const auto& [character, readings] : unihan.pinyin) {
    auto best =
        std::max_element(readings.begin(), readings.end(),
                         [](const Reading& a, const Reading& b) { return a.share < b.share; });
    if (best != readings.end()) mainMandarin[character] = {*best};
  }
  ReadingsOf mainCantonese;
  for (const auto& [character, readings] : jyut) {
    auto best =
        std::max_element(readings.begin(), readings.end(),
                         [](const Reading& a, const Reading& b) { return a.share < b.share; });
    if (best != readings.end()) mainCantonese[character] = {*best};
  }
  std::string& r = out.report;
  char text[256];
  std::snprintf(text, sizeof text,
                "readings: pinyin %zu keys (%zu entries, weights %s), jyutping %zu keys (%zu "
                "entries, weights %s), %zu characters\n",
                out.pinyin.size(), entries(out.pinyin), rimePinyin ? "luna_pinyin" : "Unihan",
                out.jyutping.size(), entries(out.jyutping), rimeJyutping ? "jyut6ping3" : "Unihan",
                out.facts.size());
  r += text;
  r += "readings, top 3000 characters under their main reading's toneless key:\n";
  r += line("pinyin, Unihan weights", measureFirstPage(pinyinUnihan, top, mainMandarin));
  r += line("pinyin, luna_pinyin weights", measureFirstPage(pinyinRime, top, mainMandarin));
  r += line("jyutping, Unihan (unweighted)", measureFirstPage(jyutpingUnihan, top, mainCantonese));
  r += line("jyutping, jyut6ping3 weights", measureFirstPage(jyutpingRime, top, mainCantonese));
  return out;
}

}  // namespace numberinput::tablegen
