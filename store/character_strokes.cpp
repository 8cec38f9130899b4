#include "store/character_strokes.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>

namespace numberinput {
namespace {

// A table whose rows never end (a view, a damaged file) must not hold the list's thread or
// its memory: the generated tables hold about 120,000 character rows, read in a tenth of this.
constexpr auto kTimeLimit = std::chrono::seconds(3);
constexpr size_t kMaxRows = 2'000'000;

int pastDeadline(void* deadline) {
  return std::chrono::steady_clock::now() >
                 *static_cast<std::chrono::steady_clock::time_point*>(deadline)
             ? 1
             : 0;
}

}  // namespace

bool CharacterStrokes::addTable(const std::string& path, std::string* error) {
  sqlite3* db = nullptr;
  auto fail = [&](const char* what) {
    if (error) *error = path + ": " + (db ? sqlite3_errmsg(db) : what);
    sqlite3_close(db);
    return false;
  };
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    return fail("cannot be opened");
  sqlite3_stmt* statement = nullptr;
  // Every row of the characters: a character's codes, full ones and the prefixes it is also
  // stored under.
  if (sqlite3_prepare_v2(db, "SELECT HZ, SRM FROM zimb", -1, &statement, nullptr) != SQLITE_OK)
    return fail("no character table");
  auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  sqlite3_progress_handler(db, 10000, pastDeadline, &deadline);
  std::unordered_map<std::string, std::vector<std::string>> seen;
  int rc;
  size_t rows = 0;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    if (++rows > kMaxRows) break;
    const unsigned char* text = sqlite3_column_text(statement, 0);
    const int bytes = sqlite3_column_bytes(statement, 0);
    if (!text || bytes == 0 || bytes > 4) continue;
    const int64_t code = sqlite3_column_int64(statement, 1);
    if (code <= 0) continue;
    std::vector<std::string>& codes =
        seen[std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes))];
    std::string digits = std::to_string(code);
    if (std::find(codes.begin(), codes.end(), digits) == codes.end())
      codes.push_back(std::move(digits));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  db = nullptr;
  if (rc == SQLITE_ROW) rc = SQLITE_INTERRUPT;  // too many rows
  if (rc != SQLITE_DONE) {
    if (error) *error = path + ": the character table cannot be read whole";
    return false;
  }

  for (auto& [character, codes] : seen) {
    std::vector<std::string>& kept = codes_[character];
    // A second table adds the stroke orders the first did not know.
    codes.insert(codes.end(), kept.begin(), kept.end());
    kept.clear();
    // Longest first, so that a prefix meets the codes that contain it.
    std::sort(codes.begin(), codes.end(), [](const std::string& a, const std::string& b) {
      return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    for (std::string& code : codes) {
      bool prefix = std::any_of(kept.begin(), kept.end(), [&](const std::string& longer) {
        return longer.compare(0, code.size(), code) == 0;
      });
      if (!prefix) kept.push_back(std::move(code));
    }
  }
  return true;
}

const std::vector<std::string>* CharacterStrokes::codes(const std::string& character) const {
  auto found = codes_.find(character);
  return found == codes_.end() || found->second.empty() ? nullptr : &found->second;
}

}  // namespace numberinput
