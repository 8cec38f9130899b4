#include "tools/tablegen/edition_script.h"

namespace numberinput::tablegen {

std::unique_ptr<ScriptConverter> fromTraditional(Edition edition) {
  switch (edition) {
    case Edition::kSimplified:
      return std::make_unique<ScriptConverter>("t2s.json");
    case Edition::kTraditional:
      return ScriptConverter::traditionalToTaiwan();
    case Edition::kHongKong:
      // Hong Kong's variants only (說 → 説, 衛 → 衞); going through Taiwan's forms first would
      // bring OpenCC's tw2t faults along (參考 → 蔘考).
      return std::make_unique<ScriptConverter>("t2hk.json");
  }
  return nullptr;
}

std::unique_ptr<ScriptConverter> variantsFromTraditional(Edition edition) {
  switch (edition) {
    case Edition::kSimplified:
      return nullptr;
    case Edition::kTraditional:
      return std::make_unique<ScriptConverter>("t2tw.json");
    case Edition::kHongKong:
      return std::make_unique<ScriptConverter>("t2hk.json");
  }
  return nullptr;
}

std::unique_ptr<ScriptConverter> fromSimplified(Edition edition) {
  switch (edition) {
    case Edition::kSimplified:
      return nullptr;
    case Edition::kTraditional:
      return std::make_unique<ScriptConverter>("s2twp.json");
    case Edition::kHongKong:
      return std::make_unique<ScriptConverter>("s2hk.json");
  }
  return nullptr;
}

std::vector<std::string> characterFields(Edition edition) {
  switch (edition) {
    case Edition::kSimplified:
      return {"kGB0", "kTGH"};
    case Edition::kTraditional:
      return {"kBigFive"};
    case Edition::kHongKong:
      return {"kIRG_HSource"};
  }
  return {};
}

const char* traditionalStepName(Edition edition) {
  switch (edition) {
    case Edition::kSimplified:
      return "t2s";
    case Edition::kTraditional:
      return "t2tw with Taiwan phrases";
    case Edition::kHongKong:
      return "t2hk";
  }
  return "";
}

const char* simplifiedStepName(Edition edition) {
  return edition == Edition::kHongKong ? "s2hk" : "s2twp";
}

}  // namespace numberinput::tablegen
