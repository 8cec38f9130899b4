// Reads the generated code tables of the build tree directly, for expectations of the
// end-to-end suites that do not come from the engine under test.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace numberinput::testing {

// "QorUsb.db" (simplified) or "Qor_CHT.dat" (traditional) of the build tree's resources.
std::string tablePath(bool traditional = false);

// Rows of a statement, each as its columns' text (NULL as empty); ?1 is bound to code when the
// statement has a parameter.
std::vector<std::vector<std::string>> query(const std::string& sql, long long code = 0,
                                            bool traditional = false);

// The characters of one code, in stored order (the candidate order).
std::vector<std::string> characterRows(long long code, bool traditional = false);

// The smallest code with more than `rows` characters (more than a page by default); 0 when
// there is none.
long long codeWithMoreThan(int rows = 9);

// The smallest code of two digits with more than a page of characters; 0 when there is none.
long long twoDigitCodeWithMoreThanOnePage();

// A code whose first word, as the engine's lookup reads it (the first stored), is longer than
// five characters, and that word: a horizontal panel shortens it. Empty when there is none.
std::pair<std::string, std::string> codeWithLongFirstWord();

// A code whose list stays the same when one more digit is typed: the code and that digit;
// {0, 0} when there is none.
std::pair<long long, int> codeKeepingItsListForOneMoreDigit();

// Page `page` of rows as a panel of nine shows it.
std::vector<std::string> firstPage(const std::vector<std::string>& rows, size_t page = 0);

// The daemons clear a client's preedit on their own at times; what matters is what was shown.
std::vector<std::string> nonEmpty(const std::vector<std::string>& texts);

}  // namespace numberinput::testing
