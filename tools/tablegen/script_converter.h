// Script conversion of vocabulary text through OpenCC, kept out of the other
// headers so only this file depends on it.
#pragma once

#include <memory>
#include <string>

namespace opencc {
class Converter;
}

namespace numberinput::tablegen {

class ScriptConverter {
 public:
  // `config` is an OpenCC configuration such as "t2s.json". Throws InputError
  // when OpenCC cannot load it.
  explicit ScriptConverter(const std::string& config);
  ~ScriptConverter();
  ScriptConverter(const ScriptConverter&) = delete;
  ScriptConverter& operator=(const ScriptConverter&) = delete;

  // OpenCC's standard traditional forms to Taiwan's: Taiwan's phrases
  // (TWPhrases: 軟件 → 軟體), then Taiwan's character forms (TWVariants, the
  // whole of OpenCC's t2tw: 爲 → 為, 裏 → 裡). OpenCC ships no configuration with
  // both steps for traditional input; s2twp has them after its s2t step.
  static std::unique_ptr<ScriptConverter> traditionalToTaiwan();

  std::string convert(const std::string& text) const;

 private:
  struct FromJson {};
  ScriptConverter(FromJson, const std::string& json, const std::string& name);
  std::shared_ptr<opencc::Converter> converter_;
};

}  // namespace numberinput::tablegen
