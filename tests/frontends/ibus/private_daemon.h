// A private, headless ibus-daemon for end-to-end runs: its own HOME and XDG folders, its own
// bus, component files from the folders the caller names. Used by the tests and the bench.
#pragma once

#include <ibus.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/main_loop_support.h"

namespace numberinput::ibus_testing {

using namespace std::chrono_literals;
using testing::countLines;
using testing::drainEvents;
using testing::processAlive;
using testing::readText;
using testing::waitFor;

class PrivateDaemon {
 public:
  struct Setup {
    std::vector<std::filesystem::path> componentDirs;
    // The user defaults file the engine reads at start, as key=value lines; empty for none.
    std::string defaults;
    // Diagnostic lines of the engine go to engineLog(); off for measurements.
    bool engineLog = true;
    // A private Xvfb display for the daemon and its engines; none by default.
    bool display = false;
    // NUMBERINPUT_RESOURCES of the engines; unset when empty.
    std::string resourceDir;
    // The user's word list (words.txt) the engine reads; none when empty.
    std::string words;
    // The engines start a stand-in for the settings program (see settingsStarts()); when false,
    // the one they find themselves.
    bool settingsStandIn = true;
  };

  explicit PrivateDaemon(Setup setup);
  ~PrivateDaemon();
  PrivateDaemon(const PrivateDaemon&) = delete;
  PrivateDaemon& operator=(const PrivateDaemon&) = delete;

  // Starts the daemon and connects a client bus; false with *error on failure.
  bool start(std::string* error);
  // Asks the daemon to exit and waits for it; false when it had to be killed.
  bool stop(std::chrono::milliseconds timeout = 5000ms);

  IBusBus* bus() const { return bus_; }
  pid_t pid() const { return pid_; }
  bool running();
  // Processes whose parent is the daemon (the engines it spawned).
  std::vector<pid_t> children() const;

  const std::filesystem::path& runDir() const { return runDir_; }
  std::filesystem::path daemonLog() const { return runDir_ / "daemon.log"; }
  std::filesystem::path engineLog() const { return runDir_ / "engine.log"; }
  // The defaults file the engines read.
  std::filesystem::path defaultsPath() const { return runDir_ / "config/numberinput/defaults"; }
  // The arguments of each start of the settings program, which the engines find in
  // NUMBERINPUT_SETTINGS: a stand-in that writes them down.
  std::vector<std::string> settingsStarts() const;
  // Both logs, for a failing test to print.
  std::string logs() const;

 private:
  bool startDisplay(std::string* error);

  Setup setup_;
  std::filesystem::path runDir_;
  pid_t xvfb_ = -1;
  pid_t pid_ = -1;
  IBusBus* bus_ = nullptr;
};

}  // namespace numberinput::ibus_testing
