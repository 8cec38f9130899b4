/*
 * Finds codes in the generated tables by a property that a test needs, such as a list longer than
 * a page, instead of relying on fixed codes. The lookups go through query, which opens the table
 * read-only for one statement and returns its cells as text. A table that cannot be opened or a
 * statement that cannot be prepared gives no rows, just like a search without a match, so the
 * finders then return 0 or an empty pair and the caller has to check for that.
 */
#include "tests/support/table_queries.h"

#include <sqlite3.h>

#include <algorithm>

#include "platform/candidate_panel.h"
#include "platform/utf8.h"

namespace numberinput::testing {

std::string tablePath(bool traditional) {
  return std::string(NUMBERINPUT_RESOURCE_DIR) + (traditional ? "/Qor_CHT.dat" : "/QorUsb.db");
}

std::vector<std::vector<std::string>> query(const std::string& sql, long long code,
                                            bool traditional) {
  std::vector<std::vector<std::string>> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(tablePath(traditional).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
      // The value bound to ?1 means what the SQL makes of it: a code in characterRows, a number of
      // rows in codeWithMoreThan. Statements without a placeholder ignore it.
      if (sqlite3_bind_parameter_count(statement) > 0) sqlite3_bind_int64(statement, 1, code);
      while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<std::string>& row = rows.emplace_back();
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
          const unsigned char* text = sqlite3_column_text(statement, i);
          // An SQL NULL comes back as a null pointer, which a std::string cannot be built from, so
          // it is stored as an empty text.
          row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
      }
    }
    sqlite3_finalize(statement);
  }
  // Closed outside the condition because SQLite usually hands out a handle even when opening
  // fails.
  sqlite3_close(db);
  return rows;
}

std::vector<std::string> characterRows(long long code, bool traditional) {
  std::vector<std::string> texts;
  for (auto& row : query("SELECT HZ FROM zimb WHERE SRM = ?1", code, traditional)) {
    texts.push_back(row[0]);
  }
  return texts;
}

long long codeWithMoreThan(int rows) {
  auto found = query(
      "SELECT SRM FROM zimb WHERE SRM < 1000000 GROUP BY SRM HAVING COUNT(*) > ?1 "
      "ORDER BY SRM LIMIT 1",
      rows);
  return found.empty() ? 0 : std::stoll(found[0][0]);
}

long long twoDigitCodeWithMoreThanOnePage() {
  auto found = query(
      "SELECT SRM FROM zimb WHERE SRM BETWEEN 11 AND 55 GROUP BY SRM HAVING COUNT(*) > 9 "
      "ORDER BY SRM LIMIT 1");
  return found.empty() ? 0 : std::stoll(found[0][0]);
}

std::pair<std::string, std::string> codeWithLongFirstWord() {
  auto characters = [](const std::string& text) {
    // Each UTF-8 character has exactly one byte that is no continuation byte, so "中" counts as 1
    // although it takes three bytes.
    return std::count_if(text.begin(), text.end(),
                         [](char byte) { return !utf8::isContinuation(byte); });
  };
  auto codes =
      query("SELECT DISTINCT SRM FROM cimb WHERE LENGTH(HZ) > 5 AND SRM < 1000000 ORDER BY SRM");
  for (const auto& row : codes) {
    // The query above accepts a code with a long word anywhere in its list, so the list is read
    // again to see whether its first word is the long one.
    auto words = query("SELECT HZ FROM cimb WHERE SRM = ?1", std::stoll(row[0]));
    if (!words.empty() && characters(words[0][0]) > 5) return {row[0], words[0][0]};
  }
  return {};
}

std::pair<long long, int> codeKeepingItsListForOneMoreDigit() {
  // Appending a digit d from 1 to 5 turns a code into code * 10 + d, so 25 is paired with 251 to
  // 255. Equal row counts only narrow the pairs down.
  auto pairs = query(
      "SELECT a.SRM, b.SRM FROM (SELECT SRM, COUNT(*) n FROM zimb WHERE SRM < 100000 GROUP BY "
      "SRM HAVING n BETWEEN 2 AND 9) a JOIN (SELECT SRM, COUNT(*) n FROM zimb GROUP BY SRM) b "
      "ON b.SRM BETWEEN a.SRM * 10 + 1 AND a.SRM * 10 + 5 AND b.n = a.n ORDER BY a.SRM");
  for (const auto& row : pairs) {
    long long code = std::stoll(row[0]);
    long long longer = std::stoll(row[1]);
    // The texts must also agree in order, and the digit to type is then the last one of the longer
    // code: 253 gives 3.
    if (characterRows(code) == characterRows(longer)) return {code, int(longer % 10)};
  }
  return {0, 0};
}

std::vector<std::string> firstPage(const std::vector<std::string>& rows, size_t page) {
  // Both ends are limited to the number of rows, so the last page may be short and a page beyond
  // it is empty.
  size_t begin = std::min(rows.size(), page * CandidatePanel::kPageSize);
  size_t end = std::min(rows.size(), begin + CandidatePanel::kPageSize);
  return std::vector<std::string>(rows.begin() + begin, rows.begin() + end);
}

std::vector<std::string> nonEmpty(const std::vector<std::string>& texts) {
  std::vector<std::string> kept;
  for (const std::string& text : texts) {
    if (!text.empty()) kept.push_back(text);
  }
  return kept;
}

}  // namespace numberinput::testing
