#include "store/context_order.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace numberinput::context {

void packFollower(std::string& packed, std::string_view text, int cost, std::string_view codes) {
  packed.append(text);
  packed.push_back('\0');
  packed.push_back(static_cast<char>(std::clamp(cost, 1, kMaxCost)));
  packed.append(codes);
  packed.push_back('\0');
}

void parseFollowers(std::string_view packed, std::vector<Follower>& out) {
  out.clear();
  size_t at = 0;
  while (at < packed.size()) {
    const size_t textEnd = packed.find('\0', at);
    if (textEnd == std::string_view::npos || textEnd == at || textEnd + 1 >= packed.size()) return;
    const size_t codesAt = textEnd + 2;
    const size_t codesEnd = packed.find('\0', codesAt);
    if (codesEnd == std::string_view::npos) return;
    out.push_back({packed.substr(at, textEnd - at), static_cast<uint8_t>(packed[textEnd + 1]),
                   packed.substr(codesAt, codesEnd - codesAt)});
    at = codesEnd + 1;
  }
}

bool fitsCode(std::string_view codes, std::string_view typed) {
  size_t at = 0;
  while (at < codes.size()) {
    size_t end = codes.find(' ', at);
    if (end == std::string_view::npos) end = codes.size();
    if (end - at >= typed.size() && codes.compare(at, typed.size(), typed) == 0) return true;
    at = end + 1;
  }
  return false;
}

namespace {

// log2(place + 1) for the places a ranking meets; a few dozen at most.
constexpr size_t kPlaces = 64;
const std::array<double, kPlaces + 1>& placeBits() {
  static const std::array<double, kPlaces + 1> bits = [] {
    std::array<double, kPlaces + 1> out{};
    for (size_t i = 0; i <= kPlaces; ++i) out[i] = std::log2(static_cast<double>(i) + 1);
    return out;
  }();
  return bits;
}

struct Scored {
  std::string_view text;
  double score;
  size_t place;
};

}  // namespace

void rank(const std::vector<std::string_view>& head, const std::vector<Follower>& fitting,
          const Blend& blend, std::vector<std::string_view>& out) {
  out.clear();
  if (fitting.empty()) return;
  const auto& bits = placeBits();
  const double w = blend.weight;
  const size_t window = std::min(blend.window, kPlaces);
  auto score = [&](int cost, size_t place) {
    return -w * cost / kCostPerBit - (1 - w) * bits[std::min(place, window)];
  };
  // Small lists: a linear search beats any set.
  thread_local std::vector<Scored> scored;
  scored.clear();
  const size_t shown = std::min(head.size(), window);
  for (size_t i = 0; i < shown; ++i) {
    int cost = blend.unknownCost;
    for (const Follower& follower : fitting) {
      if (follower.text == head[i]) {
        cost = follower.cost;
        break;
      }
    }
    scored.push_back({head[i], score(cost, i), i});
  }
  for (const Follower& follower : fitting) {
    if (!blend.bringUnlisted) break;
    bool listed = false;
    for (size_t i = 0; i < shown && !listed; ++i) listed = head[i] == follower.text;
    if (!listed) scored.push_back({follower.text, score(follower.cost, window), window});
  }
  std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
    return a.score > b.score || (a.score == b.score && a.place < b.place);
  });
  out.reserve(scored.size());
  for (const Scored& entry : scored) out.push_back(entry.text);
}

}  // namespace numberinput::context
