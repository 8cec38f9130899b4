#include "tests/ibus/engine_fixture.h"

#include <sqlite3.h>

#include <algorithm>

namespace numberinput::ibus_testing {

void PrintTo(const Signal& signal, std::ostream* out) {
  *out << signal.name << "(" << signal.detail << ")";
}

// Rows of a statement on the generated simplified table, each as its columns' text.
std::vector<std::vector<std::string>> query(const std::string& sql, long long code) {
  std::vector<std::vector<std::string>> rows;
  sqlite3* db = nullptr;
  std::string path = std::string(NUMBERINPUT_RESOURCE_DIR) + "/QorUsb.db";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
      if (sqlite3_bind_parameter_count(statement) > 0) sqlite3_bind_int64(statement, 1, code);
      while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<std::string>& row = rows.emplace_back();
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
          row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
        }
      }
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return rows;
}

// The characters of one code, in stored order (the candidate order).
std::vector<std::string> characterRows(long long code) {
  std::vector<std::string> texts;
  for (auto& row : query("SELECT HZ FROM zimb WHERE SRM = ?1", code)) texts.push_back(row[0]);
  return texts;
}

// A code whose first word, as the engine's lookup reads it, is longer than five characters: a
// horizontal panel shortens it.
std::pair<std::string, std::string> codeWithLongFirstWord() {
  auto codes =
      query("SELECT DISTINCT SRM FROM cimb WHERE LENGTH(HZ) > 5 AND SRM < 1000000 ORDER BY SRM");
  for (const auto& row : codes) {
    auto words = query("SELECT HZ FROM cimb WHERE SRM = ?1", std::stoll(row[0]));
    if (!words.empty() && g_utf8_strlen(words[0][0].c_str(), -1) > 5) return {row[0], words[0][0]};
  }
  return {};
}

// The smallest code with more than a page of characters.
long long codeWithMoreThanOnePage() {
  auto rows = query(
      "SELECT SRM FROM zimb WHERE SRM < 1000000 GROUP BY SRM HAVING COUNT(*) > 9 "
      "ORDER BY SRM LIMIT 1");
  return rows.empty() ? 0 : std::stoll(rows[0][0]);
}

std::string firstCharacters(const std::string& text, long count) {
  const char* end = g_utf8_offset_to_pointer(text.c_str(), count);
  return std::string(text.c_str(), end);
}

std::vector<std::string> firstPage(const std::vector<std::string>& rows) {
  return std::vector<std::string>(rows.begin(), rows.begin() + std::min<size_t>(rows.size(), 9));
}

// The daemon clears a client's preedit on its own at times; what matters is what was shown.
std::vector<std::string> nonEmpty(const std::vector<std::string>& texts) {
  std::vector<std::string> kept;
  for (const std::string& text : texts) {
    if (!text.empty()) kept.push_back(text);
  }
  return kept;
}

// The smallest code of two digits with more than a page of characters.
long long twoDigitCodeWithMoreThanOnePage() {
  auto rows = query(
      "SELECT SRM FROM zimb WHERE SRM BETWEEN 11 AND 55 GROUP BY SRM HAVING COUNT(*) > 9 "
      "ORDER BY SRM LIMIT 1");
  return rows.empty() ? 0 : std::stoll(rows[0][0]);
}

// A code whose list stays the same when one more digit is typed: the code and that digit.
std::pair<long long, int> codeKeepingItsListForOneMoreDigit() {
  auto pairs = query(
      "SELECT a.SRM, b.SRM FROM (SELECT SRM, COUNT(*) n FROM zimb WHERE SRM < 100000 GROUP BY "
      "SRM HAVING n BETWEEN 2 AND 9) a JOIN (SELECT SRM, COUNT(*) n FROM zimb GROUP BY SRM) b "
      "ON b.SRM BETWEEN a.SRM * 10 + 1 AND a.SRM * 10 + 5 AND b.n = a.n ORDER BY a.SRM");
  for (const auto& row : pairs) {
    long long code = std::stoll(row[0]);
    long long longer = std::stoll(row[1]);
    if (characterRows(code) == characterRows(longer)) return {code, int(longer % 10)};
  }
  return {0, 0};
}

}  // namespace numberinput::ibus_testing
