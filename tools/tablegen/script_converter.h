// Script conversion of vocabulary text through OpenCC, kept out of the other
// headers so only this file depends on it.
#pragma once

#include <memory>
#include <string>

namespace opencc {
class SimpleConverter;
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

  std::string convert(const std::string& text) const;

 private:
  std::unique_ptr<opencc::SimpleConverter> converter_;
};

}  // namespace numberinput::tablegen
