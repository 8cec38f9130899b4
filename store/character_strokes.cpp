#include "store/character_strokes.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <utility>

#include "platform/utf8.h"

namespace numberinput {
namespace {

// A table whose rows never end (a view, a damaged file) must not hold the list's thread or
// its memory: the generated tables hold about 120,000 character rows each.
constexpr auto kTimeLimit = std::chrono::seconds(3);
constexpr size_t kMaxRows = 2'000'000;

int pastDeadline(void* deadline) {
  return std::chrono::steady_clock::now() >
                 *static_cast<std::chrono::steady_clock::time_point*>(deadline)
             ? 1
             : 0;
}

int digits(uint32_t code) {
  int n = 0;
  for (; code > 0; code /= 10) ++n;
  return n;
}

// Whether shorter's digits begin longer's.
bool isPrefix(uint32_t shorter, uint32_t longer) {
  for (int drop = digits(longer) - digits(shorter); drop > 0; --drop) longer /= 10;
  return longer == shorter;
}

// Sorts numbers below 2^48 in three passes of 16 bits: both tables give some 350,000 rows, and
// std::sort took more of the scan than reading them did.
void sortRows(std::vector<uint64_t>& rows) {
  std::vector<uint64_t> sorted(rows.size());
  std::vector<uint32_t> starts(size_t{1} << 16);
  for (int shift = 0; shift < 48; shift += 16) {
    std::fill(starts.begin(), starts.end(), 0);
    for (uint64_t row : rows) ++starts[(row >> shift) & 0xFFFF];
    uint32_t total = 0;
    for (uint32_t& start : starts) total += std::exchange(start, total);
    for (uint64_t row : rows) sorted[starts[(row >> shift) & 0xFFFF]++] = row;
    rows.swap(sorted);
  }
}

}  // namespace

bool CharacterStrokes::addTable(const std::string& path, std::string* error) {
  sqlite3* db = nullptr;
  auto fail = [&](const char* what) {
    if (error) *error = path + ": " + (db ? sqlite3_errmsg(db) : what);
    sqlite3_close(db);
    return false;
  };
  // This connection is this thread's alone: no locking in every call of the scan.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK)
    return fail("cannot be opened");
  sqlite3_stmt* statement = nullptr;
  // Every row of the characters: a character's codes, full ones and the prefixes it is also
  // stored under.
  if (sqlite3_prepare_v2(db, "SELECT HZ, SRM FROM zimb", -1, &statement, nullptr) != SQLITE_OK)
    return fail("no character table");
  auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  sqlite3_progress_handler(db, 10000, pastDeadline, &deadline);
  // One number a row, so that sorting compares integers: the code point, then the code's
  // length longest first, then the code. A code has six digits at most (below 2^20).
  const auto row = [](uint32_t point, uint32_t code) {
    return (uint64_t{point} << 24) | (uint64_t(7 - digits(code)) << 20) | code;
  };
  std::vector<uint64_t> rows;
  rows.reserve(250000);  // room for both tables' rows
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW && rows.size() < kMaxRows) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    const uint32_t point =
        text ? utf8::codePointOf({text, static_cast<size_t>(sqlite3_column_bytes(statement, 0))})
             : 0;
    const int64_t code = sqlite3_column_int64(statement, 1);
    if (point != 0 && code > 0 && code <= 999999) rows.push_back(row(point, uint32_t(code)));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  if (rc != SQLITE_DONE) {
    if (error) *error = path + ": the character table cannot be read whole";
    return false;
  }
  // A second table adds the stroke orders the first did not know.
  for (const auto& [point, codes] : codes_) {
    for (const std::string& code : codes) {
      uint32_t value = 0;
      std::from_chars(code.data(), code.data() + code.size(), value);
      rows.push_back(row(point, value));
    }
  }
  // By character, and each character's codes longest first, so that a prefix meets the codes
  // that contain it.
  sortRows(rows);
  size_t characters = 0;
  for (size_t i = 0; i < rows.size(); ++i)
    characters += i == 0 || (rows[i] >> 24) != (rows[i - 1] >> 24) ? 1 : 0;
  codes_.clear();
  codes_.reserve(characters);
  std::vector<uint32_t> kept;
  for (size_t i = 0; i < rows.size();) {
    const uint32_t point = static_cast<uint32_t>(rows[i] >> 24);
    kept.clear();
    for (; i < rows.size() && (rows[i] >> 24) == point; ++i) {
      const uint32_t code = static_cast<uint32_t>(rows[i] & 0xFFFFF);
      if (std::none_of(kept.begin(), kept.end(), [&](uint32_t k) { return isPrefix(code, k); }))
        kept.push_back(code);
    }
    std::vector<std::string>& out = codes_[point];
    out.reserve(kept.size());
    for (uint32_t code : kept) out.push_back(std::to_string(code));
  }
  return true;
}

const std::vector<std::string>* CharacterStrokes::codes(std::string_view character) const {
  auto found = codes_.find(utf8::codePointOf(character));
  return found == codes_.end() ? nullptr : &found->second;
}

}  // namespace numberinput
