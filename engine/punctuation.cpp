/*
 * Turns a punctuation key's text into its Chinese form. Quotes are handled before the table,
 * because their result depends on earlier calls as well as on the key. Single and double quotes
 * keep separate flags, so a nested pair leaves the outer turn alone.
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

std::string ChinesePunctuation::convert(const std::string& characters, bool traditional) {
  // Taiwan and Hong Kong write corner brackets: 「」 outside, 『』 inside.
  if (characters == "\"") {
    // Flipped before it is read, so the first call opens.
    doubleOpen_ = !doubleOpen_;
    if (traditional) return doubleOpen_ ? "「" : "」";
    return doubleOpen_ ? "“" : "”";
  }
  if (characters == "'") {
    singleOpen_ = !singleOpen_;
    if (traditional) return singleOpen_ ? "『" : "』";
    return singleOpen_ ? "‘" : "’";
  }
  for (const Form& form : kForms) {
    if (characters == form.key) return form.chinese;
  }
  return {};
}

}  // namespace numberinput
