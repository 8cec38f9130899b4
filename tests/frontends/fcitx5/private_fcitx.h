// A private dbus-daemon and fcitx5 daemon for end-to-end runs, as an application meets them:
// their own HOME and XDG folders, their own session bus, only the D-Bus frontend, the
// keyboard and the addons named. Each instance removes its folder and stops its processes.
// Used by the tests and the round-trip bench.
#pragma once

#include <gio/gio.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/main_loop_support.h"

namespace numberinput::fcitx5_testing {

using namespace std::chrono_literals;
using testing::drainEvents;
using testing::processAlive;
using testing::readText;
using testing::waitFor;

class PrivateFcitx {
 public:
  struct Setup {
    // The user defaults file before the daemon starts, as its text; empty for none.
    std::string defaults;
    // Diagnostics of the addon go to addonLog(); off for measurements.
    bool addonLog = true;
    // NUMBERINPUT_RESOURCES of the addon; unset when empty.
    std::string resourceDir = NUMBERINPUT_RESOURCE_DIR;
    // Only what is installed on the system: no addon or .conf file of the build tree.
    bool installedOnly = false;
    // Addons besides dbus, dbusfrontend, keyboard and numberinput, with the folders of their
    // libraries and of their data (holding fcitx5/addon and fcitx5/inputmethod).
    std::vector<std::string> addons;
    std::vector<std::string> addonDirs;
    std::vector<std::string> dataDirs;
    // LANGUAGE of the daemon (its locale is C.UTF-8); unset when empty.
    std::string language;
    // The profile's one group, in order.
    std::vector<std::string> inputMethods = {"keyboard-us", "numberinput"};
    // The user's word list (words.txt) the addon reads; none when empty.
    std::string words;
    // A command the daemon runs under (valgrind for the instruction bench), with its
    // arguments; the daemon's own command follows them. Start and stop then get more time.
    std::vector<std::string> launcher;
  };

  explicit PrivateFcitx(Setup setup);
  ~PrivateFcitx();
  PrivateFcitx(const PrivateFcitx&) = delete;
  PrivateFcitx& operator=(const PrivateFcitx&) = delete;

  // Starts the bus and the daemon, and connects; false with *error on failure.
  bool start(std::string* error);
  // Stops the daemon, then the bus; false when one had to be killed.
  bool stop();

  GDBusConnection* bus() const { return bus_; }
  pid_t daemonPid() const { return fcitx_; }
  pid_t busPid() const { return dbus_; }
  const std::filesystem::path& runDir() const { return runDir_; }
  std::filesystem::path daemonLog() const { return runDir_ / "fcitx5.log"; }
  std::filesystem::path addonLog() const { return runDir_ / "numberinput.log"; }
  // Both logs, for a failing test to print.
  std::string logs() const;

  // org.fcitx.Fcitx.Controller1 calls; false with *error on failure.
  bool setCurrentInputMethod(const std::string& name, std::string* error = nullptr);
  std::string currentInputMethod();

 private:
  bool startBus(std::string* error);
  bool startDaemon(std::string* error);

  Setup setup_;
  std::filesystem::path runDir_;
  std::string address_;
  pid_t dbus_ = -1;
  pid_t fcitx_ = -1;
  GDBusConnection* bus_ = nullptr;
};

}  // namespace numberinput::fcitx5_testing
