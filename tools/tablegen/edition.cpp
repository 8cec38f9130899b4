/*
 * Builds one edition's character rows, word rows and context model in memory, with a text report
 * on how they came about. Word sources are loaded in parallel, converted to the edition's script
 * and blended into one vocabulary, from which character weights, words and contexts are all
 * derived. A traditional edition then adds the forms its script replaces, changing both the
 * weights and the ranked set, so this has to precede the character rows. Fonts, when given,
 * reorder short codes' first pages before the quality figures are measured, so the report
 * describes the final rows.
 */
#include "tools/tablegen/edition.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <memory>
#include <set>
#include <unordered_set>

#include "platform/candidate_panel.h"
#include "tools/tablegen/cantonese_vocabulary.h"
#include "tools/tablegen/codes.h"
#include "tools/tablegen/drawn_first_pages.h"
#include "tools/tablegen/edition_script.h"
#include "tools/tablegen/font_coverage.h"
#include "tools/tablegen/input_error.h"
#include "tools/tablegen/report.h"
#include "tools/tablegen/script_converter.h"
#include "tools/tablegen/stroke_data.h"
#include "tools/tablegen/unihan.h"
#include "tools/tablegen/utf8.h"
#include "tools/tablegen/vocabulary.h"

namespace numberinput::tablegen {

namespace {

// The separator goes before a part once something has been written: a and b with " + " give "a +
// b", and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (const auto& part : parts) out += (out.empty() ? "" : separator) + part;
  return out;
}

// Text beyond 511 characters is cut off. The arguments go straight to snprintf, so strings must be
// passed as const char* and each type must match its pattern.
std::string format(const char* pattern, auto... args) {
  char line[512];
  std::snprintf(line, sizeof line, pattern, args...);
  return line;
}

}  // namespace

// The empty string after the switch is reached only by a value outside the three enumerators.
const char* editionName(Edition edition) {
  switch (edition) {
    case Edition::kSimplified:
      return "simplified";
    case Edition::kTraditional:
      return "traditional";
    case Edition::kHongKong:
      return "hongkong";
  }
  return "";
}

namespace {

std::set<std::string> charactersOf(const Vocabulary& vocabulary) {
  // Membership from a hash set; the ordered set that is returned fixes the order.
  std::unordered_set<std::string> used;
  for (const auto& entry : vocabulary.entries) {
    // An entry that cannot be split into code points contributes no characters.
    for (auto& point : splitCodePoints(entry.text).value_or(std::vector<std::string>{})) {
      used.insert(std::move(point));
    }
  }
  return {used.begin(), used.end()};
}

// The codes whose first page a reader sees most.
constexpr size_t kShortCode = 4;

// Works on the rows in place and returns the counts for the report. Without fonts nothing can be
// judged undrawn, so the rows stay as they are and all counts are zero.
FirstPageMoves keepFirstPagesDrawn(const std::vector<std::string>& fonts, const StrokeData& strokes,
                                   std::vector<Row>& rows) {
  if (fonts.empty()) return {};
  const FontCoverage coverage = FontCoverage::fromFiles(fonts);
  // A character may have several stroke codes, and one match is enough. The comparison is made on
  // the digits characterCode derives from the strokes, since the codes of the rows are digits too.
  // A character without strokes has no full code.
  auto fullCode = [&](const std::string& character, const std::string& code) {
    const auto codes = strokes.codes.find(character);
    if (codes == strokes.codes.end()) return false;
    return std::any_of(
        codes->second.begin(), codes->second.end(),
        [&](const std::string& strokeCode) { return characterCode(strokeCode) == code; });
  };
  return keepUndrawnOffFirstPages(
      rows, [&](const std::string& character) { return coverage.draws(character); }, fullCode,
      CandidatePanel::kPageSize, kShortCode);
}

std::string share(double part) {
  return format("%.0f%%", 100 * part);
}

}  // namespace

EditionTables buildEdition(const Sources& sources, const Settings& settings) {
  const Edition edition = settings.edition;
  const bool simplified = !isTraditional(edition);
  const bool hongKong = edition == Edition::kHongKong;
  // The plain readers run beside the OpenCC conversion of rime-essay, the longest step; OpenCC
  // itself stays on this thread.
  auto strokesLoading = std::async(std::launch::async, loadStrokeDict, sources.strokeDict);
  auto generalLoading = std::async(std::launch::async, [&] {
    Vocabulary list = loadWordList(sources.generalVocabulary);
    // Taken before the light entries are erased, because the report gives both the full count and
    // the count that remains.
    const size_t entries = list.entries.size();
    std::erase_if(list.entries, [&](const VocabularyEntry& entry) {
      return entry.weight < settings.minGeneralWeight;
    });
    return std::pair{std::move(list), entries};
  });
  // Holds no task outside the Hong Kong edition, so get() may be called only under the same
  // condition.
  std::future<Vocabulary> cantoneseLoading;
  if (hongKong) {
    cantoneseLoading = std::async(std::launch::async, loadCantoneseVocabulary,
                                  sources.cantoneseVocabulary, sources.cantoneseWords);
  }
  const Vocabulary essaySource = loadVocabulary(sources.vocabulary);
  // Every source in the edition's script: rime-essay and rime-cantonese are in OpenCC's standard
  // traditional forms, jieba's list in simplified.
  Vocabulary essay, general;
  // The lambda below refers to this converter, which is used again for the Cantonese list and for
  // the replaced forms, so it must live until those are done.
  const std::unique_ptr<ScriptConverter> toEdition = fromTraditional(edition);
  const auto toEditionText = [&](const std::string& t) { return toEdition->convert(t); };
  essay = convertVocabulary(essaySource, toEditionText);
  const StrokeData strokes = strokesLoading.get();
  const auto [generalSource, generalEntries] = generalLoading.get();
  if (simplified) {
    general = generalSource;
  } else {
    const auto fromGeneral = fromSimplified(edition);
    general = convertVocabulary(generalSource,
                                [&](const std::string& t) { return fromGeneral->convert(t); });
  }
  Vocabulary vocabulary = blendVocabularies(essay, general, settings.essayShare);
  // Recorded now because the Hong Kong step replaces the vocabulary with a second blend, while the
  // report states the size of both.
  const size_t writtenEntries = vocabulary.entries.size();
  Vocabulary cantonese;
  if (hongKong) {
    cantonese = convertVocabulary(cantoneseLoading.get(), toEditionText);
    // The share given belongs to the first list, here the written blend. With an essayShare of 0.6
    // and a cantoneseShare of 0.2, rime-essay ends up with 0.6 * 0.8 = 0.48 of the whole.
    vocabulary = blendVocabularies(vocabulary, cantonese, 1 - settings.cantoneseShare);
  }
  // Not const: the replaced forms below add and change weights, and both the character rows and
  // the blend's quality list must see the result.
  auto weights = characterWeights(vocabulary, settings.characterWeighting);

  const auto fields = characterFields(settings.edition);
  const UnihanSets unihan = loadUnihan(sources.unihanDir, fields);
  std::set<std::string> ranked;
  for (const auto& [field, members] : unihan) ranked.insert(members.begin(), members.end());
  const size_t unihanCharacters = ranked.size();
  // The vocabulary's own forms are not all in the Unihan set (咁 冇 are outside GB, 裡 著 outside
  // Big5's list here); without them some of its commonest characters could not be typed alone.
  for (const auto& character : charactersOf(vocabulary)) {
    // A character without strokes has no code to be listed under, so it is not added.
    if (strokes.codes.count(character)) ranked.insert(character);
  }
  // A traditional edition writes its own forms (Taiwan's: 為 裡 群; Hong Kong's: 為 裏 羣 説);
  // the forms they replace stay typeable, weighted as rime-essay has them but always below the
  // form that replaced them. In the Hong Kong edition Taiwan's forms (裡 說 衛) are among them.
  size_t otherForms = 0;
  std::map<std::string, int64_t> sourceUses;
  if (!simplified) {
    int64_t essayTotal = 0;
    for (const auto& entry : essaySource.entries) essayTotal += entry.weight;
    // Brings rime-essay's raw weights to the size they have in the blend: after scaling, its
    // entries sum to essayShare * kBlendScale, less the Cantonese share in the Hong Kong edition.
    // A source of total weight zero gives scale 0 instead of a division by zero.
    double scale = essayTotal ? settings.essayShare * kBlendScale / essayTotal : 0;
    if (hongKong) scale *= 1 - settings.cantoneseShare;
    const auto toTaiwan = hongKong ? ScriptConverter::traditionalToTaiwan() : nullptr;
    sourceUses = characterWeights(essaySource, settings.characterWeighting);
    for (const auto& [character, weight] : sourceUses) {
      const std::string standard = toEdition->convert(character);
      const auto own = static_cast<int64_t>(std::llround(scale * static_cast<double>(weight)));
      // Raises the form to its own scaled weight, then caps it one below the standard form. With a
      // standard weight of 100, an existing weight of 40 and an own weight of 250, the result is
      // min(250, 99) = 99. When the standard form is missing or weighs 0 or 1, the result is 0.
      // The ceiling is computed before weights[form] may insert an entry.
      auto keepBelow = [&](const std::string& form) {
        const auto standardWeight = weights.find(standard);
        const int64_t ceiling = standardWeight == weights.end() ? 0 : standardWeight->second - 1;
        auto& target = weights[form];
        target = std::max<int64_t>(0, std::min(std::max(target, own), ceiling));
        ranked.insert(form);
        ++otherForms;
      };
      // When conversion leaves the character unchanged, nothing replaced it and its blended weight
      // stands.
      if (standard != character && strokes.codes.count(character)) keepBelow(character);
      if (!toTaiwan) continue;
      const std::string taiwan = toTaiwan->convert(character);
      // Taiwan's form takes the weight of the source character it is converted from. If it equals
      // that character, the test above has already dealt with it; if it equals the standard form,
      // it must not be capped below itself.
      if (taiwan != standard && taiwan != character && strokes.codes.count(taiwan)) {
        keepBelow(taiwan);
      }
    }
  }
  // Every other character the stroke data knows, under its full code only.
  std::set<std::string> everyCharacter;
  for (const auto& [character, codes] : strokes.codes) everyCharacter.insert(character);
  size_t rankedWithCodes = 0;
  // count() gives 0 or 1 here, so the sum is the number of ranked characters with strokes. These
  // are all in everyCharacter as well, which keeps the subtraction in the report from going below
  // zero.
  for (const auto& character : ranked) rankedWithCodes += strokes.codes.count(character);

  EditionTables tables;
  // The map is moved from and not read again here; for the simplified edition it is empty.
  tables.sourceUses = std::move(sourceUses);
  tables.characters = buildCharacterRows(ranked, weights, everyCharacter, strokes, settings.layout);
  // Has to follow the building of the rows, which it reorders, and come before the page indexes,
  // which would otherwise measure pages that are not the final ones.
  const FirstPageMoves moves =
      keepFirstPagesDrawn(sources.firstPageFonts, strokes, tables.characters);
  WordRows words = buildWordRows(vocabulary, strokes, settings.maxWordCodes);
  tables.words = std::move(words.rows);
  tables.context = buildContextModel(vocabulary, strokes, settings.context);

  // A reference, so each line below is appended directly to the returned tables.
  std::string& r = tables.report;
  r += format("numberinput-tablegen report, %s edition\n", editionName(settings.edition));
  r += format(
      "stroke dictionary: %zu rows, %zu characters with a real code; dropped %zu placeholder "
      "rows, %zu malformed rows\n",
      strokes.rows, strokes.codes.size(), strokes.placeholders, strokes.malformed);
  const char* essayStep = traditionalStepName(edition);
  r += format("rime-essay: %zu rows (%zu malformed dropped), %zu entries, %zu after %s\n",
              essaySource.rows, essaySource.malformed, essaySource.entries.size(),
              essay.entries.size(), essayStep);
  // generalSource was filtered while loading, so its entry count is the number at or above the
  // minimum weight; the unfiltered number comes from generalEntries.
  r += format(
      "jieba word list: %zu rows (%zu malformed dropped), %zu entries, %zu of weight %lld or more",
      generalSource.rows, generalSource.malformed, generalEntries, generalSource.entries.size(),
      static_cast<long long>(settings.minGeneralWeight));
  if (!simplified)
    r += format(", %zu after %s", general.entries.size(), simplifiedStepName(edition));
  r += "\n";
  r += format("blend: rime-essay %s, jieba %s of each source's total weight; %zu entries\n",
              share(settings.essayShare).c_str(), share(1 - settings.essayShare).c_str(),
              writtenEntries);
  if (hongKong) {
    r += format("rime-cantonese: %zu entries after t2hk, %s of the Hong Kong blend; %zu entries\n",
                cantonese.entries.size(), share(settings.cantoneseShare).c_str(),
                vocabulary.entries.size());
  }
  r += format("character set: %zu from Unihan %s", unihanCharacters, joined(fields, " + ").c_str());
  r += format(", %zu ranked with the vocabulary's characters", ranked.size());
  if (!simplified) {
    r +=
        format(" and %zu forms that %s replace", otherForms, hongKong ? "Hong Kong's" : "Taiwan's");
  }
  r += format("; %zu have stroke codes; %zu more under their full code only\n", rankedWithCodes,
              tables.characters.empty() ? 0 : everyCharacter.size() - rankedWithCodes);
  r += format(
      "zimb: %zu rows (first %zu by weight, prefix limit %zu, character weights %s)\n",
      tables.characters.size(), settings.layout.firstPage, settings.layout.prefixLimit,
      settings.characterWeighting == CharacterWeighting::kAlone ? "alone" : "all occurrences");
  if (!sources.firstPageFonts.empty()) {
    r += format(
        "first pages of the codes of 1-%zu digits: %zu characters the font cannot draw moved "
        "off the first page of %zu codes (%zu of them left out of a code they only begin), "
        "%zu left on the first page of their own full code\n",
        kShortCode, moves.characters, moves.codes, moves.dropped, moves.left);
  }
  r += format(
      "cimb: %zu rows for %zu words; %zu entries skipped for a character without "
      "stroke code; %zu words had more than %zu code combinations\n",
      tables.words.size(), words.words, words.withoutCode, words.combinationsCut,
      settings.maxWordCodes);
  r += formatContextModel(tables.context, settings.context);

  // Takes the head of a ranking, or all of it when it is shorter than n.
  auto first = [](const std::vector<std::string>& ranking, size_t n) {
    return std::vector<std::string>(
        ranking.begin(),
        ranking.begin() + static_cast<std::ptrdiff_t>(std::min(n, ranking.size())));
  };
  // The commonest by rime-essay alone are the lists earlier tables were measured on; the
  // blend's own lists follow, its characters ranked by the weights the table uses.
  struct Lists {
    const char* name;
    std::vector<std::string> characters, words;
  };
  // The essay lists come from the converted text, so they are in the same script as the rows they
  // are looked up in. The blend's character list uses the weights after the replaced forms were
  // capped.
  const Lists lists[] = {
      {"rime-essay", mostFrequentCharacters(essay, 3000), mostFrequentWords(essay, 10000)},
      {"blend", mostFrequentCharacters(weights, 3000), mostFrequentWords(vocabulary, 10000)}};
  // One set covers both lists, characters and words alike, so a single pair of indexes serves
  // every measurement below. It must be complete before the indexes are built.
  std::unordered_set<std::string> asked;
  for (const auto& list : lists) {
    asked.insert(list.characters.begin(), list.characters.end());
    asked.insert(list.words.begin(), list.words.end());
  }
  const PageIndex characterIndex(tables.characters, &asked);
  const PageIndex wordIndex(tables.words, &asked);
  r += "quality: page 1 = first 9 rows of a code. Digits: for a character the shortest code\n"
       "showing it on page 1, else its full code; for a word its code. Absent: no row at all.\n";
  for (const auto& [name, topCharacters, topWords] : lists) {
    const std::string by = std::string(" by ") + name;
    r += formatReach("characters, top 500" + by,
                     measureCharacters(characterIndex, first(topCharacters, 500), strokes), 0);
    r += formatReach("characters, top 3000" + by,
                     measureCharacters(characterIndex, topCharacters, strokes), 85);
    r += formatReach("words, top 1000" + by, measureWords(wordIndex, first(topWords, 1000)), 0);
    r += formatReach("words, top 10000" + by, measureWords(wordIndex, topWords), 90);
    r += formatSpaceCommits("characters, top 3000" + by,
                            measureSpaceAfterFullCode(characterIndex, topCharacters, strokes));
  }
  return tables;
}

}  // namespace numberinput::tablegen
