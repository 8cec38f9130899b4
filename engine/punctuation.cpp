/*
 * Matches a key's whole text against the two straight quotes, which alternate between opening and
 * closing form through a flag each, and then against a fixed table of pairs.
 */
#include "engine/punctuation.h"

#include <cstring>

namespace numberinput {
namespace {

struct Form {
  const char* key;
  const char* chinese;
};

constexpr Form kForms[] = {
    {",", "，"},  {".", "。"}, {"?", "？"}, {"!", "！"}, {":", "："}, {";", "；"},
    {"(", "（"},  {")", "）"}, {"[", "【"}, {"]", "】"}, {"<", "《"}, {">", "》"},
    {"\\", "、"}, {"^", "……"}, {"_", "——"}, {"~", "～"}, {"$", "￥"},
};

}  // namespace

std::string ChinesePunctuation::convert(const std::string& characters) {
  if (characters == "\"") {
    // Flipped before it is read, so the first quote opens.
    doubleOpen_ = !doubleOpen_;
    return doubleOpen_ ? "“" : "”";
  }
  if (characters == "'") {
    singleOpen_ = !singleOpen_;
    return singleOpen_ ? "‘" : "’";
  }
  for (const Form& form : kForms) {
    if (characters == form.key) return form.chinese;
  }
  return {};
}

}  // namespace numberinput
