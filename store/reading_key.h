// The key of a reading's list in the code tables: the script and the letters typed after the
// backtick as one integer, so that a lookup is a seek on the table's rowid, as the code lists'
// are. The generator writes the lists under these keys and the engine reads them back.
#pragma once

#include <cstdint>
#include <string_view>

namespace numberinput::readings {

inline constexpr std::string_view kPinyin = "pinyin";
inline constexpr std::string_view kJyutping = "jyutping";
// Letters and a tone: more than any syllable of either script needs.
inline constexpr size_t kMaxLength = 8;

// a-z are 1-26 and the tone digits 1-6 are 27-32, in base 33, after the script (1 pinyin,
// 2 jyutping). -1 for an unknown script, an empty or too long reading, or any other character.
inline int64_t key(std::string_view script, std::string_view reading) {
  int64_t value = script == kPinyin ? 1 : script == kJyutping ? 2 : 0;
  if (value == 0 || reading.empty() || reading.size() > kMaxLength) return -1;
  for (char c : reading) {
    int digit = 0;
    if (c >= 'a' && c <= 'z') {
      digit = c - 'a' + 1;
    } else if (c >= '1' && c <= '6') {
      digit = c - '1' + 27;
    } else {
      return -1;
    }
    value = value * 33 + digit;
  }
  return value;
}

}  // namespace numberinput::readings
