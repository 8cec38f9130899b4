// Runs the numberinput binary as a user would, for the end-to-end tests.
#pragma once

#include <string>
#include <vector>

namespace numberinput::testing {

struct RunResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

// The built binary with args, standard input fed from stdinText, no display in its
// environment (its settings never open a window) and XDG_CONFIG_HOME in a scratch folder.
RunResult runNumberinput(const std::vector<std::string>& args, const std::string& stdinText = "");

// What the tests print when a run did not give what they expected.
std::string describe(const RunResult& result);

}  // namespace numberinput::testing
