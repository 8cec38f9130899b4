// The readings an edition carries: pinyin and jyutping lists over the edition's own
// characters, ranked by the weights its rows hold.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/tablegen/readings.h"
#include "tools/tablegen/table_rows.h"

namespace numberinput::tablegen {

// Which source weighs the readings of a character that has several.
enum class ReadingWeights {
  kUnihan,  // Unihan alone: kHanyuPinlu's counts, kMandarin's customary readings
  kRime     // Rime's dictionaries (luna_pinyin, toneless; jyut6ping3), Unihan completing them
};

struct ReadingSources {
  std::string unihanDir = "/usr/share/unicode";
  std::string pinyinDict = "/usr/share/rime-data/luna_pinyin.dict.yaml";
  std::string jyutpingDict = "/usr/share/rime-data/jyut6ping3.chars.dict.yaml";
  // Measured (see the report's reading lines): Unihan's pinyin puts more of the commonest
  // characters on the first page of their reading; for jyutping Rime's weights do.
  ReadingWeights pinyin = ReadingWeights::kUnihan;
  ReadingWeights jyutping = ReadingWeights::kRime;
};

struct EditionReadings {
  ReadingLists pinyin;
  ReadingLists jyutping;
  std::map<std::string, CharacterFacts> facts;
  std::string report;
};

// The edition's characters (from its character rows: weight and full codes) with their
// readings. Throws InputError when a source that is asked for is missing or unusable.
EditionReadings buildEditionReadings(const ReadingSources& sources,
                                     const std::vector<Row>& characters);

// The script names the table's readings use.
inline constexpr const char* kPinyinScript = "pinyin";
inline constexpr const char* kJyutpingScript = "jyutping";

}  // namespace numberinput::tablegen
