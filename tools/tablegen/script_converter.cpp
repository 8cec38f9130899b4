#include "tools/tablegen/script_converter.h"

#include <opencc/opencc.h>

#include <exception>

#include "tools/tablegen/input_error.h"

namespace numberinput::tablegen {

ScriptConverter::ScriptConverter(const std::string& config) {
  try {
    converter_ = std::make_unique<opencc::SimpleConverter>(config);
  } catch (const std::exception& e) {
    throw InputError("OpenCC cannot load " + config + ": " + e.what());
  }
}

ScriptConverter::~ScriptConverter() = default;

std::string ScriptConverter::convert(const std::string& text) const {
  return converter_->Convert(text);
}

}  // namespace numberinput::tablegen
