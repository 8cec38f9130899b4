/*
 * Maps stroke letters to digit strings, cuts these to the code length and reads them as integers:
 * hspnzhs becomes 1234512, its character code is 123451, and that is stored as the number 123451.
 */
#include "tools/tablegen/codes.h"

#include <algorithm>

namespace numberinput::tablegen {

std::optional<std::string> strokesToDigits(std::string_view letters) {
  if (letters.empty()) return std::nullopt;
  std::string digits;
  digits.reserve(letters.size());
  for (char c : letters) {
    switch (c) {
      case 'h':
        digits += '1';
        break;
      case 's':
        digits += '2';
        break;
      case 'p':
        digits += '3';
        break;
      case 'n':
        digits += '4';
        break;
      case 'z':
        digits += '5';
        break;
      default:
        return std::nullopt;
    }
  }
  return digits;
}

std::string characterCode(std::string_view digits) {
  return std::string(digits.substr(0, std::min(digits.size(), kMaxCodeLength)));
}

int64_t codeValue(std::string_view digits) {
  int64_t value = 0;
  // Expects digits only and does not check: 251 builds up as 2, 25, 251, and an empty string gives
  // 0. Up to 18 digits fit in int64_t.
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

}  // namespace numberinput::tablegen
