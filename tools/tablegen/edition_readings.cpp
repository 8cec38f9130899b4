#include "tools/tablegen/edition_readings.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <set>

#include "platform/candidate_panel.h"
#include "tools/tablegen/utf8.h"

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
    } else if (at - list->second.begin() < static_cast<ptrdiff_t>(CandidatePanel::kPageSize)) {
      ++out.onFirstPage;
    }
  }
  return out;
}

std::string line(const std::string& what, const FirstPage& page) {
  char text[320];
  std::snprintf(
      text, sizeof text, "  %s: %zu of %zu on page 1 (%.1f%%), %zu not under it\n", what.c_str(),
      page.onFirstPage, page.asked,
      page.asked ? 100.0 * static_cast<double>(page.onFirstPage) / static_cast<double>(page.asked)
                 : 0.0,
      page.absent);
  return text;
}

// Every character of the sources that the edition writes in another form, with that form.
EditionForms editionForms(const FormOf& formOf, std::initializer_list<const ReadingsOf*> sources) {
  EditionForms forms;
  if (!formOf) return forms;
  std::set<std::string> characters;
  for (const ReadingsOf* source : sources) {
    for (const auto& [character, list] : *source) characters.insert(character);
  }
  for (const std::string& character : characters) {
    std::string form = formOf(character);
    const auto points = splitCodePoints(form);
    if (form != character && points && points->size() == 1) forms[character] = std::move(form);
  }
  return forms;
}

size_t entries(const ReadingLists& lists) {
  size_t n = 0;
  for (const auto& [key, list] : lists) n += list.size();
  return n;
}

}  // namespace

EditionReadings buildEditionReadings(const ReadingSources& sources,
                                     const std::vector<Row>& characters, const FormOf& formOf,
                                     const std::map<std::string, int64_t>& uses) {
  EditionReadings out;
  out.facts = factsOf(characters);
  const UnihanReadings unihan = loadUnihanReadings(sources.unihanDir);
  ReadingsOf luna = loadRimeReadings(sources.pinyinDict, false);
  ReadingsOf terra = loadRimeReadings(sources.tonedPinyinDict, true);
  ReadingsOf jyut = loadRimeReadings(sources.jyutpingDict, true);
  // The weighted sources' readings pass to the edition's forms before Unihan completes them;
  // Unihan's own lists weigh a variant as they weigh its standard form (kMandarin, kCantonese),
  // and its minor readings of a rare form (喫 kài) would rank under a heavy one (吃).
  const EditionForms forms = editionForms(formOf, {&luna, &terra, &jyut});
  for (ReadingsOf* source : {&luna, &terra, &jyut}) blendFormReadings(*source, forms, uses);

  // Every weighting is built and measured; the chosen one is written.
  const ReadingLists pinyinUnihan = buildReadingLists(unihan.pinyin, out.facts);
  addMissingReadings(luna, unihan.pinyin, kMinorShare);
  const ReadingLists pinyinRime = tonedFrom(pinyinUnihan, buildReadingLists(luna, out.facts));
  addMissingReadings(terra, unihan.pinyin, kMinorShare);
  const ReadingLists pinyinTerra = buildReadingLists(terra, out.facts);
  const ReadingLists jyutpingUnihan = buildReadingLists(unihan.jyutping, out.facts);
  addMissingReadings(jyut, unihan.jyutping, kMinorShare);
  const ReadingLists jyutpingRime = buildReadingLists(jyut, out.facts);
  const bool rimePinyin = sources.pinyin == ReadingWeights::kRime;
  const bool terraPinyin = sources.pinyin == ReadingWeights::kTerra;
  const bool rimeJyutping = sources.jyutping == ReadingWeights::kRime;
  out.pinyin = terraPinyin ? pinyinTerra : rimePinyin ? pinyinRime : pinyinUnihan;
  out.jyutping = rimeJyutping ? jyutpingRime : jyutpingUnihan;

  std::vector<std::pair<int64_t, std::string>> byWeight;
  for (const auto& [character, fact] : out.facts) byWeight.emplace_back(-fact.weight, character);
  std::sort(byWeight.begin(), byWeight.end());
  std::vector<std::string> top;
  for (size_t i = 0; i < byWeight.size() && i < 3000; ++i) top.push_back(byWeight[i].second);

  // A character's main reading by each source: its heaviest.
  auto mainOf = [](const ReadingsOf& readings) {
    ReadingsOf main;
    for (const auto& [character, list] : readings) {
      auto best =
          std::max_element(list.begin(), list.end(),
                           [](const Reading& x, const Reading& y) { return x.share < y.share; });
      if (best != list.end()) main[character] = {*best};
    }
    return main;
  };
  const ReadingsOf mainUnihan = mainOf(unihan.pinyin);
  const ReadingsOf mainTerra = mainOf(terra);
  const ReadingsOf mainJyut = mainOf(jyut);
  const ReadingsOf mainCantonese = mainOf(unihan.jyutping);  // kCantonese's first
  std::string& r = out.report;
  char text[256];
  std::snprintf(text, sizeof text,
                "readings: pinyin %zu keys (%zu entries, weights %s), jyutping %zu keys (%zu "
                "entries, weights %s), %zu characters\n",
                out.pinyin.size(), entries(out.pinyin),
                terraPinyin  ? "terra_pinyin"
                : rimePinyin ? "luna_pinyin"
                             : "Unihan",
                out.jyutping.size(), entries(out.jyutping), rimeJyutping ? "jyut6ping3" : "Unihan",
                out.facts.size());
  r += text;
  // Each source's lists against each source's main readings: a source always agrees with
  // itself, so the lines that tell are the ones under another source's readings.
  r += "readings, top 3000 characters on page 1 of their main reading's toneless key:\n";
  const std::pair<const char*, const ReadingLists*> pinyinLists[] = {
      {"Unihan", &pinyinUnihan}, {"luna_pinyin", &pinyinRime}, {"terra_pinyin", &pinyinTerra}};
  for (const auto& [name, lists] : pinyinLists) {
    r += line(std::string("pinyin, ") + name + " weights, Unihan's main readings",
              measureFirstPage(*lists, top, mainUnihan));
    r += line(std::string("pinyin, ") + name + " weights, terra_pinyin's main readings",
              measureFirstPage(*lists, top, mainTerra));
  }
  const std::pair<const char*, const ReadingLists*> jyutpingLists[] = {
      {"Unihan (unweighted)", &jyutpingUnihan}, {"jyut6ping3", &jyutpingRime}};
  for (const auto& [name, lists] : jyutpingLists) {
    r += line(std::string("jyutping, ") + name + ", jyut6ping3's main readings",
              measureFirstPage(*lists, top, mainJyut));
    r += line(std::string("jyutping, ") + name + ", kCantonese's first readings",
              measureFirstPage(*lists, top, mainCantonese));
  }
  return out;
}

}  // namespace numberinput::tablegen
