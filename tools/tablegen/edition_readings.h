// The readings an edition carries: pinyin and jyutping lists over the edition's own
// characters, ranked by the weights its rows hold.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/tablegen/readings.h"
#include "tools/tablegen/table_rows.h"

namespace numberinput::tablegen {

// Which source weighs the readings of a character that has several.
enum class ReadingWeights {
  kUnihan,  // Unihan alone: kHanyuPinlu's counts, kMandarin's customary readings
  kRime,    // Rime's dictionaries (luna_pinyin, toneless; jyut6ping3), Unihan completing them
  kTerra    // pinyin only: terra_pinyin, toned and weighted, Unihan completing it
};

struct ReadingSources {
  std::string unihanDir = "/usr/share/unicode";
  std::string pinyinDict = "/usr/share/rime-data/luna_pinyin.dict.yaml";
  std::string jyutpingDict = "/usr/share/rime-data/jyut6ping3.chars.dict.yaml";
  std::string tonedPinyinDict = "/usr/share/rime-data/terra_pinyin.dict.yaml";
  // Measured (the report's reading lines: each source's first pages against the other
  // sources' main readings), the three pinyin weightings are within a point of each other;
  // terra_pinyin weighs the toned readings too and has readings Unihan lacks for common
  // characters. For jyutping jyut6ping3's weights do better than Unihan's unweighted list.
  ReadingWeights pinyin = ReadingWeights::kTerra;
  ReadingWeights jyutping = ReadingWeights::kRime;
};

struct EditionReadings {
  ReadingLists pinyin;
  ReadingLists jyutping;
  std::map<std::string, CharacterFacts> facts;
  std::string report;
};

// How the edition writes one character of the sources (OpenCC's standard traditional forms).
using FormOf = std::function<std::string(const std::string&)>;

// The edition's characters (from its character rows: weight and full codes) with their
// readings. A form `formOf` gives in place of a source's character reads as that character
// too, by how often the sources' text uses each (`uses`, in the sources' forms); no formOf: the
// edition writes as the sources do. Throws InputError when a source that is asked for is
// missing or unusable.
EditionReadings buildEditionReadings(const ReadingSources& sources,
                                     const std::vector<Row>& characters, const FormOf& formOf = {},
                                     const std::map<std::string, int64_t>& uses = {});

// The script names the table's readings use.
inline constexpr const char* kPinyinScript = "pinyin";
inline constexpr const char* kJyutpingScript = "jyutping";

}  // namespace numberinput::tablegen
