// Ordering a candidate list by what was written just before: a character that often follows
// the text before the cursor comes earlier. The tables hold, per context (the last one or two
// characters), the characters that follow it most often, with a cost and their full codes;
// one lookup when the context changes gives what every key of the next code needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace numberinput::context {

// The table of the followers, one row per context, in the character table's file; a context
// is keyed by its characters' code points (contextKey), so that a lookup is one rowid seek.
inline constexpr const char* kTable = "zimb_context";
inline constexpr const char* kCreateSql =
    "CREATE TABLE zimb_context(ID INTEGER PRIMARY KEY, NEXT BLOB NOT NULL)";
inline constexpr const char* kLookupSql = "SELECT NEXT FROM zimb_context WHERE ID = ?1";
// Two contexts at once (the last two characters and the last one): the rows that exist.
inline constexpr const char* kLookupEitherSql =
    "SELECT ID, NEXT FROM zimb_context WHERE ID = ?1 UNION ALL "
    "SELECT ID, NEXT FROM zimb_context WHERE ID = ?2";

// The key of a context of one character (its code point) or two ((first + 1) << 21 | second,
// above every code point); -1 for anything else (more characters, not UTF-8).
int64_t contextKey(std::string_view context);

// A follower's cost is 8 × -log2 P(follower | context), rounded, from 1 to 255.
inline constexpr double kCostPerBit = 8;
inline constexpr int kMaxCost = 255;

// One follower as stored: its text, a NUL, the cost byte, its full codes (digits, a blank
// between two), a NUL.
struct Follower {
  std::string_view text;
  uint8_t cost = 0;
  std::string_view codes;
};

// Appends one follower to a packed row.
void packFollower(std::string& packed, std::string_view text, int cost, std::string_view codes);
// The followers of a packed row, in their stored order (cheapest first); a damaged tail is
// left out.
void parseFollowers(std::string_view packed, std::vector<Follower>& out);
// The followers of a packed row that fit the digits typed, as parseFollowers and then
// fittingCodeAt would keep them (each one's codes starting at its first code that fits), read
// in one pass over the row: what the first digit of a code costs.
void parseFitting(std::string_view packed, std::string_view typed, std::vector<Follower>& out);
// Whether one of the blank-separated codes begins with the digits typed.
bool fitsCode(std::string_view codes, std::string_view typed);
// Where the first of the codes that begins with `typed` starts (npos when none does), knowing
// that the first code already begins with typed's first `known` digits: a code that grew by a
// digit is checked from the first code that fitted it before, the new digit only.
size_t fittingCodeAt(std::string_view codes, std::string_view typed, size_t known);

// How the list's own order and the context are weighed. Each entry scores
//   -weight × cost / kCostPerBit - (1 - weight) × log2(place + 1)
// (place from 0, the tables' order standing for a Zipf-like prior); an entry the context does
// not know costs `unknownCost`; a follower outside the first `window` entries of the list (or
// outside the stored list altogether) counts as placed at `window`.
// Measured on held-out text (keys per character, simplified edition, one character of
// context): weight 0.3: 3.69, 0.45: 3.66, 0.6: 3.61, 0.75: 3.60, 0.95: 3.60, so 0.75; the
// unknown cost moves it by 0.01 at most from 120 to 255; a window of 9 (the first page), 12,
// 18, 27 or 45 gives the same (0.808 / 0.802 of the keys with two characters of context at 9,
// 0.809 / 0.802 at 18), and 9 costs least.
struct Blend {
  double weight = 0.75;
  int unknownCost = 160;
  size_t window = 9;
  // Whether followers outside the list's first `window` entries come forward.
  bool bringUnlisted = true;
};

// The list's first entries (`head`, in the tables' order, at most blend.window of them) and
// the followers that fit the code, ranked, best first: the entries that go before the rest of
// the list, which keeps its order without them. Entries whose place does not change at the end
// of head are left to the rest: nothing is ranked (out empty) when no follower fits or none
// moves.
void rank(const std::vector<std::string_view>& head, const std::vector<Follower>& fitting,
          const Blend& blend, std::vector<std::string_view>& out);

}  // namespace numberinput::context
