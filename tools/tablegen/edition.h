// One edition of the code tables (simplified, Taiwan or Hong Kong traditional): which inputs
// it takes and how they become rows and a quality report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "store/word_code_rule.h"
#include "tools/tablegen/context_model.h"
#include "tools/tablegen/table_rows.h"

namespace numberinput::tablegen {

// kTraditional writes Taiwan's forms; kHongKong Hong Kong's, with written Cantonese.
enum class Edition { kSimplified, kTraditional, kHongKong };

struct Sources {
  std::string strokeDict = "/usr/share/rime-data/stroke.dict.yaml";
  // rime-essay: traditional script, weights from chat-like text.
  std::string vocabulary = "/usr/share/rime-data/essay.txt";
  // jieba's word list: simplified script, weights from news and general text.
  std::string generalVocabulary = "/usr/lib/python3/dist-packages/jieba/dict.txt";
  std::string unihanDir = "/usr/share/unicode";
  // The Chinese font of Debian's desktop tasks (fonts-noto-cjk): what it cannot draw stays off
  // the first page of short codes. None: no character moves.
  std::vector<std::string> firstPageFonts = {
      "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};
  // rime-cantonese (rime-data-jyut6ping3, CC-BY-4.0): written Cantonese for Hong Kong.
  std::string cantoneseVocabulary = "/usr/share/rime-data/essay-cantonese.txt";
  std::string cantoneseWords = "/usr/share/rime-data/jyut6ping3.words.dict.yaml";
};

struct Settings {
  Edition edition = Edition::kSimplified;
  // rime-essay's share of the blend, jieba's word list taking the rest.
  // Measured on held-out text, keys per character fall as the share rises
  // (0.5: 4.31, 0.7: 4.30, 0.8: 4.27 on the simplified tuning half), but above
  // 0.755 the chat words 呵呵 and 哈哈 outweigh 中国 again; 0.7 keeps a margin.
  double essayShare = 0.7;
  // Entries of the general word list lighter than this are left out. Its long
  // tail (weights 3 to 999) adds some 20,000 words that reach nothing on the
  // held-out text but push common words off page 1 (top 10,000 words of the
  // blend on page 1 at 10: 93.0% simplified, 88.5% traditional; at 1000: 93.1%
  // and 89.2%, as many as before).
  int64_t minGeneralWeight = 1000;
  // A character's weight counts its every occurrence in the vocabulary: a
  // character is typed alone whatever word it belongs to (keys per character
  // on held-out text 4.66 against 4.91 with its own entry's weight, both with
  // the earlier layout: limit 8, no yielding).
  CharacterWeighting characterWeighting = CharacterWeighting::kAllOccurrences;
  // Measured on the simplified tuning half of the held-out text (keys per
  // character; page 1 share of the blend's commonest 3,000 characters), with
  // rime-essay at 50% and jieba from weight 10:
  // - yielding: off 4.55, on 4.31 (93.9% → 96.5% on page 1); letting even a
  //   character's own full code yield gives 4.25 but its whole code and Space
  //   then commit it for only 26% of the commonest 3,000 (45% here, 42% before);
  // - the code's own characters first, whatever their weight: 4.66 against 4.56
  //   by weight (limit 17, no yielding), so weight order stays;
  // - first page 8 (9 costs the page-1 place of short characters such as 一:
  //   top 500 on page 1 98.6% against 99.4%, for 4.27 against 4.31);
  // - prefix limit 17: 4.308, 26: 4.305, 35 and 53: 4.305.
  CharacterLayout layout{.firstPage = 8, .prefixLimit = 26, .yieldServed = true};
  // Bounds the codes of a word whose characters have several stroke orders;
  // no word of the Debian data reaches it.
  size_t maxWordCodes = kMaxWordCodes;
  // What follows what, for ordering candidates by the text before the cursor.
  ContextSettings context;
  // The Hong Kong edition: written Cantonese's share of its blend, the written-Chinese blend
  // above taking the rest. Measured (keys per character on the Taiwan held-out text in Hong
  // Kong forms, against 4.409 for the Taiwan edition on it in Taiwan forms; of rime-cantonese's
  // 1,000 heaviest words that rime-essay lacks, those on page 1 of their code): 0: 4.439, 89;
  // 0.1: 4.454, 281; 0.2: 4.474, 461; 0.3: 4.535, 630; 0.4: 4.559, 727. Above 0.2 the
  // written-Chinese cost rises fast (0.3 is at 1.029 times Taiwan's); 0.2 keeps a margin.
  double cantoneseShare = 0.2;
};

struct EditionTables {
  std::vector<Row> characters;  // zimb, storage order
  std::vector<Row> words;       // cimb, storage order
  ContextModel context;         // zimb_context
  std::string report;           // human-readable summary and quality figures
  // How often rime-essay uses each character, in its own (standard traditional) forms; empty
  // for the simplified edition.
  std::map<std::string, int64_t> sourceUses;
};

// Throws InputError when an input is missing or unusable.
EditionTables buildEdition(const Sources& sources, const Settings& settings);

const char* editionName(Edition edition);

}  // namespace numberinput::tablegen
