// How each edition writes: the conversions that bring the sources into its forms and the
// Unihan fields of its character set. Every per-edition step asks here by edition.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/tablegen/edition.h"
#include "tools/tablegen/script_converter.h"

namespace numberinput::tablegen {

// rime-essay (OpenCC's standard traditional forms) into the edition's forms.
std::unique_ptr<ScriptConverter> fromTraditional(Edition edition);
// The character forms alone of a traditional edition (說 → 説, 裏 → 裡), without the phrase
// table, whose single characters are other words (硅 → 矽, read xi4 in Taiwan); none for the
// simplified edition, whose forms merge characters (乾 and 幹 both give 干).
std::unique_ptr<ScriptConverter> variantsFromTraditional(Edition edition);
// jieba's word list (simplified) into the edition's forms.
std::unique_ptr<ScriptConverter> fromSimplified(Edition edition);
// The Unihan fields whose characters make the edition's prefix lists.
std::vector<std::string> characterFields(Edition edition);
// What the report calls the conversion steps.
const char* traditionalStepName(Edition edition);
const char* simplifiedStepName(Edition edition);
// Whether the edition writes traditional characters (every edition but the simplified one).
inline bool isTraditional(Edition edition) {
  return edition != Edition::kSimplified;
}

}  // namespace numberinput::tablegen
