// Written Cantonese for the Hong Kong edition: rime-cantonese's word weights
// (essay-cantonese.txt, "word<TAB>weight") and its word list
// (jyut6ping3.words.dict.yaml, "word<TAB>jyutping" after a YAML header), whose
// words the essay does not weigh (佢哋) would otherwise be missing.
#pragma once

#include <istream>
#include <string>

#include "tools/tablegen/vocabulary.h"

namespace numberinput::tablegen {

// The words of a Rime dictionary: its rows after the header line "...", the text before the
// first tab. Rows without a word are counted as malformed. Throws InputError when no word is
// found.
Vocabulary parseRimeWords(std::istream& in, const std::string& name);

// The essay's entries, and each listed word of two or more characters that the essay lacks, at
// a hundredth of the essay's weight of its rarest character, or at least at the median weight of
// the essay's words of two or more characters. Throws InputError when either file is missing or
// unusable.
Vocabulary loadCantoneseVocabulary(const std::string& essayPath, const std::string& wordsPath);
Vocabulary mergeCantoneseWords(const Vocabulary& essay, const Vocabulary& words);

}  // namespace numberinput::tablegen
