#include "tools/tablegen/edition_script.h"

#include <initializer_list>

namespace numberinput::tablegen {
namespace {

// An edition's OpenCC configurations (empty: no such step) and the rest of how it writes.
struct Script {
  const char* fromTraditional;
  const char* variants;
  const char* fromSimplified;
  std::initializer_list<const char*> characterFields;
  const char* traditionalStep;
  const char* simplifiedStep;
};

const Script& scriptOf(Edition edition) {
  static constexpr Script kSimplified{"t2s.json", "", "", {"kGB0", "kTGH"}, "t2s", "s2twp"};
  // Taiwan's traditional step is a converter of its own (ScriptConverter::traditionalToTaiwan).
  static constexpr Script kTraditional{
      "", "t2tw.json", "s2twp.json", {"kBigFive"}, "t2tw with Taiwan phrases", "s2twp"};
  // Hong Kong's variants only (說 → 説, 衛 → 衞); going through Taiwan's forms first would
  // bring OpenCC's tw2t faults along (參考 → 蔘考).
  static constexpr Script kHongKong{"t2hk.json",      "t2hk.json", "s2hk.json",
                                    {"kIRG_HSource"}, "t2hk",      "s2hk"};
  switch (edition) {
    case Edition::kSimplified:
      return kSimplified;
    case Edition::kHongKong:
      return kHongKong;
    case Edition::kTraditional:
      break;
  }
  return kTraditional;
}

std::unique_ptr<ScriptConverter> converter(const char* config) {
  return *config ? std::make_unique<ScriptConverter>(config) : nullptr;
}

}  // namespace

std::unique_ptr<ScriptConverter> fromTraditional(Edition edition) {
  if (edition == Edition::kTraditional) return ScriptConverter::traditionalToTaiwan();
  return converter(scriptOf(edition).fromTraditional);
}

std::unique_ptr<ScriptConverter> variantsFromTraditional(Edition edition) {
  return converter(scriptOf(edition).variants);
}

std::unique_ptr<ScriptConverter> fromSimplified(Edition edition) {
  return converter(scriptOf(edition).fromSimplified);
}

std::vector<std::string> characterFields(Edition edition) {
  const auto& fields = scriptOf(edition).characterFields;
  return {fields.begin(), fields.end()};
}

const char* traditionalStepName(Edition edition) {
  return scriptOf(edition).traditionalStep;
}

const char* simplifiedStepName(Edition edition) {
  return scriptOf(edition).simplifiedStep;
}

}  // namespace numberinput::tablegen
