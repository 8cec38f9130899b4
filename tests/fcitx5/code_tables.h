// Reads the generated code tables directly, for expectations that do not come from the
// engine under test.
#pragma once

#include <string>
#include <vector>

namespace numberinput::fcitx5_testing {

// "QorUsb.db" (simplified) or "Qor_CHT.dat" (traditional) of the build tree's resources.
std::string tablePath(bool traditional = false);

// Rows of a statement, each as its columns' text; ?1 is bound to code when the statement has
// a parameter.
std::vector<std::vector<std::string>> query(const std::string& sql, long long code = 0,
                                            bool traditional = false);

// The characters of one code, in stored order (the candidate order).
std::vector<std::string> characterRows(long long code, bool traditional = false);

// The smallest code with more than `rows` characters (more than a page by default); 0 when
// there is none.
long long codeWithMoreThan(int rows = 9);

}  // namespace numberinput::fcitx5_testing
