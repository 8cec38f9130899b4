#include "tools/tablegen/edition.h"

#include <cstdio>
#include <set>
#include <unordered_set>

#include "tools/tablegen/input_error.h"
#include "tools/tablegen/report.h"
#include "tools/tablegen/script_converter.h"
#include "tools/tablegen/stroke_data.h"
#include "tools/tablegen/unihan.h"
#include "tools/tablegen/utf8.h"
#include "tools/tablegen/vocabulary.h"

namespace numberinput::tablegen {

namespace {

std::vector<std::string> characterFields(Edition edition) {
  if (edition == Edition::kSimplified) return {"kGB0", "kTGH"};
  return {"kBigFive"};
}

std::string joined(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (const auto& part : parts) out += (out.empty() ? "" : separator) + part;
  return out;
}

std::string format(const char* pattern, auto... args) {
  char line[512];
  std::snprintf(line, sizeof line, pattern, args...);
  return line;
}

}  // namespace

const char* editionName(Edition edition) {
  return edition == Edition::kSimplified ? "simplified" : "traditional";
}

EditionTables buildEdition(const Sources& sources, const Settings& settings) {
  const StrokeData strokes = loadStrokeDict(sources.strokeDict);
  Vocabulary vocabulary = loadVocabulary(sources.vocabulary);
  const size_t sourceEntries = vocabulary.entries.size();
  if (settings.edition == Edition::kSimplified) {
    const ScriptConverter t2s("t2s.json");
    vocabulary = convertVocabulary(vocabulary,
                                   [&t2s](const std::string& text) { return t2s.convert(text); });
  }

  const auto fields = characterFields(settings.edition);
  const UnihanSets unihan = loadUnihan(sources.unihanDir, fields);
  std::set<std::string> characters;
  for (const auto& [field, members] : unihan) characters.insert(members.begin(), members.end());
  const size_t unihanCharacters = characters.size();
  // The vocabulary's own forms are not all in the Unihan set (爲 着 裏 羣 are
  // outside Big5, 咁 冇 outside GB); without them some of its commonest
  // characters could not be typed on their own.
  std::unordered_set<std::string> used;
  for (const auto& entry : vocabulary.entries) {
    for (auto& point : splitCodePoints(entry.text).value_or(std::vector<std::string>{})) {
      used.insert(std::move(point));
    }
  }
  // Only membership is taken from the hash set; the ordered set fixes the order.
  for (const auto& character : used) {
    if (strokes.codes.count(character)) characters.insert(character);
  }
  size_t withCodes = 0;
  for (const auto& character : characters) withCodes += strokes.codes.count(character);

  EditionTables tables;
  tables.characters =
      buildCharacterRows(characters, characterWeights(vocabulary), strokes, settings.prefixLimit);
  WordRows words = buildWordRows(vocabulary, strokes, settings.maxWordCodes);
  tables.words = std::move(words.rows);

  std::string& r = tables.report;
  r += format("numberinput-tablegen report, %s edition\n", editionName(settings.edition));
  r += format(
      "stroke dictionary: %zu rows, %zu characters with a real code; dropped %zu placeholder "
      "rows, %zu malformed rows\n",
      strokes.rows, strokes.codes.size(), strokes.placeholders, strokes.malformed);
  r += format("vocabulary: %zu rows (%zu malformed dropped), %zu entries", vocabulary.rows,
              vocabulary.malformed, sourceEntries);
  if (settings.edition == Edition::kSimplified) {
    r += format(", %zu after t2s conversion", vocabulary.entries.size());
  }
  r += "\n";
  r += format("character set: %zu from Unihan %s", unihanCharacters, joined(fields, " + ").c_str());
  r += format(", %zu with the vocabulary's characters; %zu have stroke codes\n", characters.size(),
              withCodes);
  r +=
      format("zimb: %zu rows (prefix limit %zu)\n", tables.characters.size(), settings.prefixLimit);
  r += format(
      "cimb: %zu rows for %zu words; %zu entries skipped for a character without "
      "stroke code; %zu words had more than %zu code combinations\n",
      tables.words.size(), words.words, words.withoutCode, words.combinationsCut,
      settings.maxWordCodes);

  const PageIndex characterIndex(tables.characters);
  const PageIndex wordIndex(tables.words);
  const auto topCharacters = mostFrequentCharacters(vocabulary, 3000);
  const auto topWords = mostFrequentWords(vocabulary, 10000);
  auto first = [](const std::vector<std::string>& ranked, size_t n) {
    return std::vector<std::string>(
        ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(std::min(n, ranked.size())));
  };
  r += "quality: page 1 = first 9 rows of a code. Digits: for a character the shortest code\n"
       "showing it on page 1, else its full code; for a word its code. Absent: no row at all.\n";
  r += formatReach("characters, top 500",
                   measureCharacters(characterIndex, first(topCharacters, 500), strokes), 0);
  r += formatReach("characters, top 3000",
                   measureCharacters(characterIndex, topCharacters, strokes), 85);
  r += formatReach("words, top 1000", measureWords(wordIndex, first(topWords, 1000)), 0);
  r += formatReach("words, top 10000", measureWords(wordIndex, topWords), 90);
  return tables;
}

}  // namespace numberinput::tablegen
