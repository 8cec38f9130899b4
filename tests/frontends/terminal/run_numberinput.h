// Runs the numberinput binary as a user would, for the end-to-end tests.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace numberinput::testing {

struct RunResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

// The built binary with args, standard input fed from stdinText, no display in its
// environment (its settings never open a window) and XDG_CONFIG_HOME and XDG_CACHE_HOME in
// scratch folders.
RunResult runNumberinput(const std::vector<std::string>& args, const std::string& stdinText = "");

// A numberinput that runs while the test feeds it and reads what it wrote so far.
class RunningNumberinput {
 public:
  // Run through runner when given (e.g. setpriv, to run as another user).
  explicit RunningNumberinput(const std::vector<std::string>& args,
                              const std::vector<std::string>& runner = {});
  ~RunningNumberinput();  // kills it if it still runs
  // False when standard input no longer takes it (the run ended).
  bool write(const std::string& text);
  // Stops reading standard output, as a reader that goes away (head -c 1) does.
  void closeOutput();
  // Reads standard output until it holds needle; false when the time runs out first.
  bool waitForOutput(const std::string& needle, std::chrono::milliseconds limit);
  const std::string& out() const { return result_.out; }
  // Writes input, closes standard input, reads to the end and waits for the exit (kills it
  // when it stays silent for 60 s).
  RunResult finish(const std::string& input = "");

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  RunResult result_;
};

// What the tests print when a run did not give what they expected.
std::string describe(const RunResult& result);

}  // namespace numberinput::testing
