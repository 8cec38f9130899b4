// One edition of the code tables (simplified or traditional): which inputs
// it takes and how they become rows and a quality report.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/tablegen/table_rows.h"

namespace numberinput::tablegen {

enum class Edition { kSimplified, kTraditional };

struct Sources {
  std::string strokeDict = "/usr/share/rime-data/stroke.dict.yaml";
  std::string vocabulary = "/usr/share/rime-data/essay.txt";
  std::string unihanDir = "/usr/share/unicode";
};

struct Settings {
  Edition edition = Edition::kSimplified;
  // Characters a code lists beyond its own. Below a page (9) so that the
  // code's own characters keep a place on page 1: at 9, 一 二 口 力 and other
  // short characters drop to page 2 of the only code they have. Lower limits
  // gain little page-1 share and cost about 0.1 digit per step.
  size_t prefixLimit = 8;
  // Bounds the codes of a word whose characters have several stroke orders;
  // no word of the Debian data reaches it.
  size_t maxWordCodes = 16;
};

struct EditionTables {
  std::vector<Row> characters;  // zimb, storage order
  std::vector<Row> words;       // cimb, storage order
  std::string report;           // human-readable summary and quality figures
};

// Throws InputError when an input is missing or unusable.
EditionTables buildEdition(const Sources& sources, const Settings& settings);

const char* editionName(Edition edition);

}  // namespace numberinput::tablegen
