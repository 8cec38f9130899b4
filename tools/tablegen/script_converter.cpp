/*
 * Wraps an OpenCC converter, loaded either from a configuration file or from the JSON held here
 * for Taiwan's forms. Both constructors turn any loading failure into InputError, so a constructed
 * object has gone through loading without an exception and convert can use it directly.
 */
#include "tools/tablegen/script_converter.h"

#include <opencc/Config.hpp>
#include <opencc/Converter.hpp>

#include <exception>

#include "tools/tablegen/input_error.h"

namespace numberinput::tablegen {

namespace {

// Where Debian's libopencc-data keeps the dictionaries.
constexpr const char* kOpenccDataDir = "/usr/share/opencc/";

// The chain runs in order, each step on the previous one's output. Phrases come first so that they
// are looked up in the incoming forms, before the second step changes single characters.
constexpr const char* kTraditionalToTaiwan = R"({
  "name": "Traditional Chinese to Taiwan standard, with phrases",
  "segmentation": {"type": "mmseg", "dict": {"type": "ocd2", "file": "TWPhrases.ocd2"}},
  "conversion_chain": [
    {"dict": {"type": "ocd2", "file": "TWPhrases.ocd2"}},
    {"dict": {"type": "ocd2", "file": "TWVariants.ocd2"}}
  ]
})";

}  // namespace

ScriptConverter::ScriptConverter(const std::string& config) {
  try {
    converter_ = opencc::Config().NewFromFile(config);
  } catch (const std::exception& e) {
    throw InputError("OpenCC cannot load " + config + ": " + e.what());
  } catch (...) {
    // Some of OpenCC's own exceptions do not derive from std::exception.
    throw InputError("OpenCC cannot load " + config);
  }
}

ScriptConverter::ScriptConverter(FromJson, const std::string& json, const std::string& name) {
  try {
    // The JSON gives bare dictionary file names, so OpenCC needs the directory to find them in.
    converter_ = opencc::Config().NewFromString(json, kOpenccDataDir);
  } catch (const std::exception& e) {
    throw InputError("OpenCC cannot load " + name + ": " + e.what());
  } catch (...) {
    throw InputError("OpenCC cannot load " + name);
  }
}

ScriptConverter::~ScriptConverter() = default;

std::unique_ptr<ScriptConverter> ScriptConverter::traditionalToTaiwan() {
  // Uses new because std::make_unique cannot call a private constructor.
  return std::unique_ptr<ScriptConverter>(
      new ScriptConverter(FromJson{}, kTraditionalToTaiwan, "the Taiwan conversion"));
}

// Exceptions from OpenCC pass through here as they are, not as InputError.
std::string ScriptConverter::convert(const std::string& text) const {
  return converter_->Convert(text);
}

}  // namespace numberinput::tablegen
