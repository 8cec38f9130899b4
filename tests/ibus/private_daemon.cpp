/*
 * Runs an ibus-daemon for tests in a directory of its own, with an optional Xvfb display, and
 * takes both down again. The setup is turned into files under runDir_ and environment variables of
 * the calling process, which the forked children inherit, so the environment must be complete
 * before the fork. The daemon's address file then tells where to connect, and bus_ is opened on
 * that address. pid_ is positive only while there is a daemon to watch or reap, and stop() may be
 * called again after it has ended.
 */
#include "tests/ibus/private_daemon.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

namespace numberinput::ibus_testing {
namespace fs = std::filesystem;

PrivateDaemon::PrivateDaemon(Setup setup) : setup_(std::move(setup)) {
  // mkdtemp replaces the X's in place, so the pattern has to be a writable array; runDir_ copies
  // the result before the array goes away.
  char pattern[] = "/tmp/numberinput-ibus-XXXXXX";
  const char* made = mkdtemp(pattern);
  runDir_ = made ? made : "/tmp/numberinput-ibus-fallback";
}

PrivateDaemon::~PrivateDaemon() {
  // The daemon is stopped before its directory is removed, since its log and address file are
  // there.
  stop();
  if (xvfb_ > 0) {
    kill(xvfb_, SIGTERM);
    waitpid(xvfb_, nullptr, 0);
  }
  std::error_code ignored;
  if (!getenv("NUMBERINPUT_KEEP_RUN")) fs::remove_all(runDir_, ignored);
}

bool PrivateDaemon::start(std::string* error) {
  auto fail = [&](const std::string& message) {
    if (error) *error = message;
    return false;
  };
  for (const char* folder : {"home", "config/numberinput", "cache", "component"}) {
    fs::create_directories(runDir_ / folder);
  }
  if (!setup_.defaults.empty()) {
    std::ofstream(runDir_ / "config/numberinput/defaults") << setup_.defaults;
  }
  if (!setup_.words.empty()) {
    fs::create_directories(runDir_ / "data/numberinput");
    std::ofstream(runDir_ / "data/numberinput/words.txt") << setup_.words;
  }
  std::string componentPath;
  for (const fs::path& dir : setup_.componentDirs) {
    if (!componentPath.empty()) componentPath += ":";
    componentPath += dir.string();
  }
  const fs::path addressFile = runDir_ / "address";

  // The daemon and the engines it spawns inherit this environment: nothing of a desktop.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "IBUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS",
                           "NUMBERINPUT_LOG", "NUMBERINPUT_RESOURCES"}) {
    unsetenv(name);
  }
  setenv("HOME", (runDir_ / "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (runDir_ / "config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (runDir_ / "cache").c_str(), 1);
  setenv("XDG_DATA_HOME", (runDir_ / "data").c_str(), 1);  // what the engine learns
  setenv("IBUS_COMPONENT_PATH", componentPath.c_str(), 1);
  setenv("IBUS_ADDRESS_FILE", addressFile.c_str(), 1);
  if (setup_.engineLog) setenv("NUMBERINPUT_LOG", engineLog().c_str(), 1);
  if (!setup_.resourceDir.empty()) setenv("NUMBERINPUT_RESOURCES", setup_.resourceDir.c_str(), 1);
  if (setup_.display && !startDisplay(error)) return false;

  pid_ = fork();
  if (pid_ < 0) return fail("fork failed");
  if (pid_ == 0) {
    // Parent and child both call setpgid, so the group exists whichever runs first; stop() signals
    // the whole group through -pid_.
    setpgid(0, 0);
    int in = open("/dev/null", O_RDONLY);
    int out = open(daemonLog().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execlp("ibus-daemon", "ibus-daemon", "--panel=disable", "--config=disable",
           "--emoji-extension=disable", "--cache=none", "--timeout=5000", "--verbose",
           static_cast<char*>(nullptr));
    // Reached only when execlp fails. _exit skips the destructors and exit handlers copied from
    // the parent, and the parent sees the child end through running().
    _exit(127);
  }
  setpgid(pid_, pid_);

  // Ready when the daemon has written its address file.
  std::string address;
  // A daemon that dies early also ends the wait: the predicate returns true with address still
  // empty, and the check below turns that into a failure without using up the 10 seconds.
  bool ready = waitFor(
      [&] {
        std::string text = readText(addressFile);
        if (text.find("IBUS_DAEMON_PID=") == std::string::npos) return !running();
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
          // "IBUS_ADDRESS=" has 13 characters, so "IBUS_ADDRESS=unix:x" gives "unix:x".
          if (line.rfind("IBUS_ADDRESS=", 0) == 0) address = line.substr(13);
        }
        return true;
      },
      10s);
  if (!ready || address.empty()) return fail("ibus-daemon did not start");
  // Set before the bus is created, so that this process connects to the private daemon.
  setenv("IBUS_ADDRESS", address.c_str(), 1);
  ibus_init();
  bus_ = ibus_bus_new();
  if (!ibus_bus_is_connected(bus_)) return fail("cannot connect to the private daemon");
  return true;
}

// Xvfb picks a free display number itself and writes it to the descriptor it is given.
bool PrivateDaemon::startDisplay(std::string* error) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  xvfb_ = fork();
  if (xvfb_ == 0) {
    close(fds[0]);
    setpgid(0, 0);
    int in = open("/dev/null", O_RDONLY);
    int out = open((runDir_ / "xvfb.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent gives up its copy of the write end; otherwise read would not report end of file
  // when Xvfb exits without writing a number.
  close(fds[1]);
  std::string number;
  pollfd readable{fds[0], POLLIN, 0};
  char buffer[32];
  // The number may arrive in pieces, so reading goes on to the newline: "9" then "9\n" becomes
  // "99" and DISPLAY ":99". The 10 seconds apply to each wait, not to the whole loop.
  while (number.find('\n') == std::string::npos && poll(&readable, 1, 10000) > 0) {
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  if (number.empty()) {
    if (error) *error = "Xvfb gave no display: " + readText(runDir_ / "xvfb.log");
    return false;
  }
  fs::create_directories(runDir_ / "runtime");
  fs::permissions(runDir_ / "runtime", fs::perms::owner_all);
  setenv("DISPLAY", (":" + number).c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (runDir_ / "runtime").c_str(), 1);
  setenv("GDK_BACKEND", "x11", 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);
  setenv("GTK_A11Y", "none", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  return true;
}

// Checks without blocking and also reaps: once the daemon has exited pid_ becomes -1, so that no
// later signal goes to a reused process number.
bool PrivateDaemon::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    pid_ = -1;
    return false;
  }
  return r == 0;
}

std::vector<pid_t> PrivateDaemon::children() const {
  std::vector<pid_t> found;
  if (pid_ <= 0) return found;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string stat = readText(entry.path() / "stat");
    // The command name in parentheses may itself hold spaces or ")", so parsing starts after the
    // last one: "77 (a) b) S 42" gives state S and parent 42.
    size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    int parent = 0;
    char state = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == pid_) {
      found.push_back(static_cast<pid_t>(std::stol(name)));
    }
  }
  return found;
}

// Asks over the bus first, then sends SIGTERM, then SIGKILL. The result is true only if the daemon
// ended within timeout or none was running; a forced end returns false.
bool PrivateDaemon::stop(std::chrono::milliseconds timeout) {
  if (bus_) {
    if (pid_ > 0 && ibus_bus_is_connected(bus_)) ibus_bus_exit(bus_, FALSE);
    g_object_unref(bus_);
    bus_ = nullptr;
  }
  if (pid_ <= 0) return true;
  // Listed before the wait: running() clears pid_ on exit, and orphans get another parent, so they
  // could not be found afterwards.
  const std::vector<pid_t> engines = children();
  bool exited = waitFor([&] { return !running(); }, timeout);
  if (!exited && pid_ > 0) {
    kill(-pid_, SIGTERM);
    if (!waitFor([&] { return !running(); }, 2s) && pid_ > 0) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  // Engines left behind by a daemon that is gone would outlive the run.
  for (pid_t engine : engines) {
    if (!waitFor([&] { return !processAlive(engine); }, 2s)) kill(engine, SIGKILL);
  }
  return exited;
}

std::string PrivateDaemon::logs() const {
  return "---- ibus-daemon log (" + daemonLog().string() + ")\n" + readText(daemonLog()) +
         "---- engine log (" + engineLog().string() + ")\n" + readText(engineLog()) + "----\n";
}

}  // namespace numberinput::ibus_testing
