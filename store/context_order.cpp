#include "store/context_order.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/utf8.h"
#include "store/packed_list.h"

namespace numberinput::context {

int64_t contextKey(std::string_view context) {
  int64_t key = -1;
  size_t characters = 0;
  for (size_t at = 0; at < context.size(); ++characters) {
    const auto [cp, length] = utf8::decode(context, at);
    if (length == 0 || characters == 2) return -1;
    key = characters == 0 ? static_cast<int64_t>(cp) : ((key + 1) << 21) | cp;
    at += length;
  }
  return characters == 0 ? -1 : key;
}

void packFollower(std::string& packed, std::string_view text, int cost, std::string_view codes) {
  lists::append(packed, text);
  packed.push_back(static_cast<char>(std::clamp(cost, 1, kMaxCost)));
  lists::append(packed, codes);
}

namespace {

// Where the text of the follower that begins at `at` ends (its NUL); npos for a damaged tail:
// an empty text, or no cost byte after it.
size_t followerTextEnd(std::string_view packed, size_t at) {
  const size_t textEnd = at + lists::entryAt(packed, at).size();
  if (textEnd == at || textEnd + 1 >= packed.size()) return std::string_view::npos;
  return textEnd;
}

}  // namespace

void parseFollowers(std::string_view packed, std::vector<Follower>& out) {
  out.clear();
  // Each follower: its text and a NUL, its cost byte, its codes and a NUL.
  const size_t n = packed.size();
  size_t at = 0;
  while (at < n) {
    const size_t textEnd = followerTextEnd(packed, at);
    if (textEnd == std::string_view::npos) return;
    size_t next = textEnd + 2;
    const std::string_view codes = lists::next(packed, next);
    if (next > n) return;  // the codes have no NUL
    out.push_back(
        {packed.substr(at, textEnd - at), static_cast<uint8_t>(packed[textEnd + 1]), codes});
    at = next;
  }
}

void parseFitting(std::string_view packed, std::string_view typed, std::vector<Follower>& out) {
  out.clear();
  const bool digits = !typed.empty() && std::all_of(typed.begin(), typed.end(),
                                                    [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) {
    // A blank or a NUL typed could match across a code's end: compared code by code.
    parseFollowers(packed, out);
    std::erase_if(out, [&](Follower& follower) {
      const size_t at = fittingCodeAt(follower.codes, typed, 0);
      if (at == std::string_view::npos) return true;
      follower.codes.remove_prefix(at);
      return false;
    });
    return;
  }
  // Digits typed never equal a blank or a NUL, so each code is compared up to where it stops
  // fitting and then passed over, its end looked for from there.
  const size_t n = packed.size();
  const size_t t = typed.size();
  size_t at = 0;
  while (at < n) {
    const size_t textEnd = followerTextEnd(packed, at);
    if (textEnd == std::string_view::npos) return;
    const size_t codesAt = textEnd + 2;
    size_t fit = std::string_view::npos;
    size_t p = codesAt;
    for (;;) {
      size_t i = 0;
      while (i < t && p + i < n && packed[p + i] == typed[i]) ++i;
      if (i == t && fit == std::string_view::npos) fit = p;
      p += i;
      while (p < n && packed[p] != ' ' && packed[p] != '\0') ++p;
      if (p >= n) return;
      if (packed[p] == '\0') break;
      ++p;
    }
    if (fit != std::string_view::npos) {
      out.push_back({packed.substr(at, textEnd - at), static_cast<uint8_t>(packed[textEnd + 1]),
                     packed.substr(fit, p - fit)});
    }
    at = p + 1;
  }
}

bool fitsCode(std::string_view codes, std::string_view typed) {
  return fittingCodeAt(codes, typed, 0) != std::string_view::npos;
}

size_t fittingCodeAt(std::string_view codes, std::string_view typed, size_t known) {
  // Codes are a few digits: compared in place, byte by byte.
  const size_t n = codes.size();
  size_t i = known;
  for (size_t at = 0; at < n; i = 0) {
    while (i < typed.size() && at + i < n && codes[at + i] == typed[i]) ++i;
    if (i == typed.size()) return at;
    while (at < n && codes[at] != ' ') ++at;
    ++at;
  }
  return typed.empty() ? 0 : std::string_view::npos;
}

namespace {

// Entries are a character or a short word: compared in place rather than through memcmp.
bool same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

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

// The scores of the head's entries the context does not know, by place: the same for every
// key of a blend, so worked out once per blend.
struct OwnScores {
  double weight = -1;
  int unknownCost = -1;
  size_t window = 0;
  std::array<double, kPlaces> byPlace{};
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
  thread_local OwnScores own;
  if (own.weight != w || own.unknownCost != blend.unknownCost || own.window != window) {
    own.weight = w;
    own.unknownCost = blend.unknownCost;
    own.window = window;
    for (size_t i = 0; i < window; ++i) own.byPlace[i] = score(blend.unknownCost, i);
  }
  // The followers with their places (window: outside the head) and scores, best first, ties
  // by place: a short list, sorted by insertion (stable, and without the buffer
  // std::stable_sort allocates). Both lists are written in place, their room made once.
  thread_local std::vector<Scored> followersRoom;
  thread_local std::vector<Scored> scoredRoom;
  if (followersRoom.size() < fitting.size()) followersRoom.resize(fitting.size());
  if (scoredRoom.size() < fitting.size() + window) scoredRoom.resize(fitting.size() + window);
  Scored* const followers = followersRoom.data();
  Scored* const scored = scoredRoom.data();
  size_t followerCount = 0;
  size_t scoredCount = 0;
  const size_t shown = std::min(head.size(), window);
  uint64_t heldByFollowers = 0;  // the head's places that followers hold
  for (const Follower& follower : fitting) {
    size_t place = window;
    for (size_t i = 0; i < shown; ++i) {
      if (same(head[i], follower.text)) {
        place = i;
        break;
      }
    }
    if (place == window && !blend.bringUnlisted) continue;
    if (place < window) heldByFollowers |= uint64_t{1} << place;
    const Scored entry{follower.text, score(follower.cost, place), place};
    size_t j = followerCount++;
    while (j > 0 && (followers[j - 1].score < entry.score ||
                     (followers[j - 1].score == entry.score && followers[j - 1].place > place))) {
      followers[j] = followers[j - 1];
      --j;
    }
    followers[j] = entry;
  }
  // Merged with the head's other entries, whose scores fall with their place.
  size_t next = 0;
  for (size_t i = 0; i < shown; ++i) {
    if ((heldByFollowers >> i) & 1) continue;
    const double ownScore = own.byPlace[i];
    while (next < followerCount &&
           (followers[next].score > ownScore ||
            (followers[next].score == ownScore && followers[next].place < i))) {
      scored[scoredCount++] = followers[next++];
    }
    scored[scoredCount++] = {head[i], ownScore, i};
  }
  while (next < followerCount) scored[scoredCount++] = followers[next++];
  // The tail that stands as the list has it stays in the list: only what moved is given.
  size_t end = scoredCount;
  for (size_t at = shown; end > 0 && at > 0 && scored[end - 1].place < window &&
                          same(scored[end - 1].text, head[at - 1]);) {
    --end;
    --at;
  }
  out.reserve(end);
  for (size_t i = 0; i < end; ++i) out.push_back(scored[i].text);
}

}  // namespace numberinput::context
