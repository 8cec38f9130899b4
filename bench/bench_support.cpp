/*
 * Prepares benchmark input from the code table: characters ranked by weight with their codes, and
 * a list of words put together from such characters. mostFrequentCharacters opens the database
 * read-only by itself, and its result can serve as the stock for writeWordList. The words follow a
 * fixed pseudo-random sequence, so the same characters and count give the same file.
 */
#include "bench/bench_support.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace numberinput::bench {

std::vector<TypedCharacter> mostFrequentCharacters(size_t count) {
  sqlite3* db = nullptr;
  std::string file = resourceDir() + "/QorUsb.db";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return {};
  struct Entry {
    std::string code;
    // Below zero, so a first weight of 0 already replaces it.
    int64_t weight = -1;
  };
  // A character's full code is the longest code it is stored under. Its weight is WT where the
  // table has it (PD there is the place within a code, not a frequency), else PD.
  std::map<std::string, Entry> characters;
  sqlite3_stmt* statement = nullptr;
  // The second query is prepared only when the first fails, as it does in a table without a WT
  // column.
  if (sqlite3_prepare_v2(db, "SELECT HZ, SRM, WT FROM zimb", -1, &statement, nullptr) !=
          SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT HZ, SRM, PD FROM zimb", -1, &statement, nullptr) !=
          SQLITE_OK) {
    statement = nullptr;
  }
  if (statement) {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      Entry& entry = characters[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))];
      std::string code = std::to_string(sqlite3_column_int64(statement, 1));
      // The rows of a character may come in any order: 12, 1234, 123 ends as 1234. Among equal
      // lengths the first one stays.
      if (code.size() > entry.code.size()) entry.code = code;
      entry.weight = std::max<int64_t>(entry.weight, sqlite3_column_int64(statement, 2));
    }
  }
  // Finalizing null does nothing, so this also serves the case where neither query could be
  // prepared.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  std::vector<std::pair<std::string, Entry>> sorted(characters.begin(), characters.end());
  // The map delivers characters in key order and a stable sort keeps it among equal weights, so
  // the ranking is repeatable.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.second.weight > b.second.weight; });
  std::vector<TypedCharacter> result;
  for (size_t i = 0; i < sorted.size() && i < count; ++i) {
    result.push_back({sorted[i].first, sorted[i].second.code});
  }
  return result;
}

std::vector<std::string> writeWordList(const std::string& path,
                                       const std::vector<TypedCharacter>& characters,
                                       size_t count) {
  std::vector<std::string> words;
  if (characters.empty()) return words;
  std::set<std::string> seen;
  // The start value must not be 0, because shifts and XORs would then yield nothing but zeros.
  uint64_t state = 0x2545F4914F6CDD1DULL;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  while (words.size() < count) {
    // The remainder is 0 to 2, which gives two to four characters.
    const size_t length = 2 + next() % 3;
    std::string word;
    for (size_t i = 0; i < length; ++i) word += characters[next() % characters.size()].text;
    if (seen.insert(word).second) words.push_back(word);
  }
  // An ofstream creates the file but not its directory.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path);
  out << "# " << count << " words for the benchmarks\n";
  for (const std::string& word : words) out << word << "\n";
  return words;
}

}  // namespace numberinput::bench
