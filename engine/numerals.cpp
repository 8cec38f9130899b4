// Chinese numerals of a typed number: everyday (一百二十三) and financial (壹佰贰拾叁).
#include "engine/numerals.h"

namespace numberinput {
namespace {

struct NumeralTables {
  const char* digits[10];
  // Indexed by place within a group of four, counted from the right; the ones place has an empty
  // unit.
  const char* units[4];
};

constexpr NumeralTables kEveryday = {{"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"},
                                     {"", "十", "百", "千"}};
constexpr NumeralTables kFinancial = {{"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"},
                                      {"", "拾", "佰", "仟"}};
constexpr char kZero[] = "零";
constexpr char kTenThousand[] = "万";

bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Longer input is split before its last four digits, and each half is converted by itself: 10203
// becomes 一 + 万 + 零二百零三. The left half can split again, so 100000000 gives 一万万.
std::string convert(const std::string& digits, const NumeralTables& tables) {
  const size_t length = digits.size();
  if (length > 4) {
    return convert(digits.substr(0, length - 4), tables) + kTenThousand +
           convert(digits.substr(length - 4), tables);
  }
  std::string result;
  // A run of zeros adds one 零, and trailing ones are trimmed afterwards: 1020 gives 一千零二十, and a
  // group of 0000 gives nothing.
  for (size_t i = 0; i < length; ++i) {
    char c = digits[i];
    if (c < '0' || c > '9') continue;
    if (c != '0') {
      result += tables.digits[c - '0'];
      // The split above keeps length at four or less, so this index stays within 0 to 3.
      result += tables.units[length - 1 - i];
    } else if (result.empty() || !endsWith(result, kZero)) {
      result += kZero;
    }
  }
  while (endsWith(result, kZero)) result.resize(result.size() - (sizeof kZero - 1));
  return result;
}

std::string _numberToChinese0(const std::string& digits) {
  return convert(digits, kEveryday);
}

std::string _numberToChinese1(const std::string& digits) {
  return convert(digits, kFinancial);
}

}  // namespace

std::vector<std::string> numberToChinese(const std::string& code) {
  if (code.empty()) return {};
  size_t first = code.find_first_not_of('0');
  // "0", and any run of zeros, is zero.
  if (first == std::string::npos) return {kZero};
  // Leading zeros must go first, since convert would write them: 05 would become 零五.
  std::string digits = code.substr(first);
  return {_numberToChinese0(digits), _numberToChinese1(digits)};
}

}  // namespace numberinput
