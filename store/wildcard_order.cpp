/*
 * Packs codes and patterns into integers so that a match is one mask and compare, and merges the
 * rows of many codes into one order. packCode and parse must keep the same bit layout, since
 * Pattern::matches compares their results directly. storedPatternsOf goes from a code back to the
 * patterns it satisfies, testing each through both.
 */
#include "store/wildcard_order.h"

#include <algorithm>

namespace numberinput::wildcard {

uint32_t packCode(int64_t code) {
  if (code <= 0 || code >= 1000000) return 0;
  uint32_t digits[kMaxDigits];
  size_t count = 0;
  for (int64_t rest = code; rest > 0; rest /= 10)
    digits[count++] = static_cast<uint32_t>(rest % 10);
  uint32_t key = 0;
  for (size_t i = 0; i < count; ++i) {
    uint32_t digit = digits[count - 1 - i];  // from the left
    // Plus one keeps a digit 0 apart from no digit. 123 becomes 0x07000432: nibbles 2, 3, 4 from
    // the lowest up, and stroke bits 24 to 26.
    key |= (digit + 1) << (4 * i);
    if (digit >= 1 && digit <= 5) key |= 1u << (24 + i);
  }
  return key;
}

int64_t Pattern::number() const {
  int64_t n = 0;
  for (char digit : digits) n = n * 10 + (digit - '0');
  return n;
}

std::string Pattern::wildcardDigits(int64_t code) const {
  const std::string full = std::to_string(code);
  std::string out;
  for (size_t i = 0; i < digits.size() && i < full.size(); ++i) {
    if (digits[i] == kWildcard) out.push_back(full[i]);
  }
  return out;
}

int64_t Pattern::codeWith(std::string_view strokes) const {
  if (strokes.size() != wildcards) return 0;
  int64_t code = 0;
  size_t next = 0;
  for (char digit : digits) {
    if (digit == kWildcard) {
      digit = strokes[next++];
      if (digit < '1' || digit > '5') return 0;
    }
    code = code * 10 + (digit - '0');
  }
  return code;
}

Pattern parse(const std::string& code) {
  Pattern p;
  size_t first = code.find_first_not_of('0');
  p.digits = first == std::string::npos ? std::string() : code.substr(first);
  if (p.digits.size() > kMaxDigits) p.digits.resize(kMaxDigits);
  for (size_t i = 0; i < kMaxDigits; ++i) {
    if (i < p.digits.size() && p.digits[i] == kWildcard) {
      p.mask |= 1u << (24 + i);
      p.value |= 1u << (24 + i);
      ++p.wildcards;
    } else {
      // Places past the end are masked with value 0, so longer codes fail. "163" gives mask
      // 0x02FFFF0F and value 0x02000402, which the key of 123, 0x07000432, meets.
      p.mask |= 0xFu << (4 * i);
      if (i < p.digits.size()) p.value |= static_cast<uint32_t>(p.digits[i] - '0' + 1) << (4 * i);
    }
  }
  return p;
}

std::vector<int64_t> storedPatternsOf(int64_t code) {
  std::vector<int64_t> out;
  const uint32_t key = packCode(code);
  if (key == 0) return out;
  const std::string digits = std::to_string(code);
  const size_t length = digits.size();
  // Every choice of wildcard places among the strokes; a place holding another digit stays.
  for (uint32_t places = 0; places < (1u << length); ++places) {
    if (static_cast<size_t>(__builtin_popcount(places)) < kStoredWildcards) continue;
    std::string pattern = digits;
    for (size_t i = 0; i < length; ++i) {
      if (places & (1u << i)) pattern[i] = kWildcard;
    }
    const Pattern parsed = parse(pattern);
    // Drops patterns with a wildcard over a digit that is no stroke. A 6 in the code itself also
    // parses as a wildcard, so such a code yields nothing.
    if (parsed.matches(key)) out.push_back(parsed.number());
  }
  return out;
}

std::string mergeRowsSql(bool words, bool hasWeight) {
  return std::string("SELECT SRM, ") + (!words && hasWeight ? "WT" : "PD") + ", rowid FROM " +
         (words ? "cimb" : "zimb") + " ORDER BY SRM";
}

void MergeOrder::add(int64_t code, int64_t weight, int64_t payload) {
  if (packCode(code) == 0) return;
  // A code's rows must come one after another, as a change of code restarts the minimum. Weights
  // 50, 80, 30 are stored as 50, 50, 30.
  if (code != lastCode_) {
    lastCode_ = code;
    rank_ = 0;
    weight_ = weight;
  }
  weight_ = std::min(weight_, weight);
  rows_.push_back({weight_, payload, static_cast<int32_t>(code), rank_++});
}

const std::vector<MergeOrder::Row>& MergeOrder::sorted() {
  // Code and rank settle ties, so the unstable sort cannot reorder a code's rows of equal weight.
  std::sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) {
    if (a.weight != b.weight) return a.weight > b.weight;
    if (a.code != b.code) return a.code < b.code;
    return a.rank < b.rank;
  });
  return rows_;
}

}  // namespace numberinput::wildcard
