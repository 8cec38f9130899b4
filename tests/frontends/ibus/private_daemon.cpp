/*
 * Runs an ibus-daemon of its own for a test, with its files, logs and address in a fresh run
 * folder. Starting prepares that folder, then rewrites the environment of the calling process,
 * which the daemon and its engines inherit, and last waits for the address file and connects a bus
 * to it. The environment therefore has to be complete before the daemon is spawned, and it stays
 * changed for whatever the test itself starts later. Stopping lets go of the bus, ends the daemon
 * and then sees to the engines it left.
 */
#include "tests/frontends/ibus/private_daemon.h"

#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

namespace numberinput::ibus_testing {
namespace fs = std::filesystem;

PrivateDaemon::PrivateDaemon(Setup setup)
    : setup_(std::move(setup)), runDir_(testing::makeRunFolder("numberinput-ibus")) {}

// The daemon goes before the display its children may be drawing on, and the folder goes last,
// since both processes keep their logs in it.
PrivateDaemon::~PrivateDaemon() {
  stop();
  testing::stopChild(xvfb_, 5s);
  testing::removeRunFolder(runDir_);
}

bool PrivateDaemon::start(std::string* error) {
  auto fail = [&](const std::string& message) {
    if (error) *error = message;
    return false;
  };
  for (const char* folder : {"home", "config/numberinput", "cache", "component"}) {
    fs::create_directories(runDir_ / folder);
  }
  // The temporary stream closes at the end of the statement, so the file is complete before any
  // engine can read it.
  if (!setup_.defaults.empty()) std::ofstream(defaultsPath()) << setup_.defaults;
  if (!setup_.words.empty()) {
    fs::create_directories(runDir_ / "data/numberinput");
    std::ofstream(runDir_ / "data/numberinput/words.txt") << setup_.words;
  }
  const fs::path settingsProgram = runDir_ / "settings-program";
  // Each start appends one line, its arguments joined by spaces, so the number of lines in
  // settings-starts is the number of starts.
  std::ofstream(settingsProgram) << "#!/bin/sh\necho \"$*\" >> '"
                                 << (runDir_ / "settings-starts").string() << "'\n";
  fs::permissions(settingsProgram, fs::perms::owner_all);
  std::string componentPath;
  for (const fs::path& dir : setup_.componentDirs) {
    if (!componentPath.empty()) componentPath += ":";
    componentPath += dir.string();
  }
  const fs::path addressFile = runDir_ / "address";

  // The daemon and the engines it spawns inherit this environment: nothing of a desktop.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "IBUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS",
                           "NUMBERINPUT_LOG", "NUMBERINPUT_RESOURCES", "NUMBERINPUT_SETTINGS"}) {
    // Clearing comes before the conditional settings below: without engineLog, for instance,
    // NUMBERINPUT_LOG stays unset instead of keeping the caller's value.
    unsetenv(name);
  }
  setenv("HOME", (runDir_ / "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (runDir_ / "config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (runDir_ / "cache").c_str(), 1);
  setenv("XDG_DATA_HOME", (runDir_ / "data").c_str(), 1);  // what the engine learns
  setenv("IBUS_COMPONENT_PATH", componentPath.c_str(), 1);
  setenv("IBUS_ADDRESS_FILE", addressFile.c_str(), 1);
  if (setup_.engineLog) setenv("NUMBERINPUT_LOG", engineLog().c_str(), 1);
  if (setup_.settingsStandIn) setenv("NUMBERINPUT_SETTINGS", settingsProgram.c_str(), 1);
  if (!setup_.resourceDir.empty()) setenv("NUMBERINPUT_RESOURCES", setup_.resourceDir.c_str(), 1);
  // Has to follow the loop that clears DISPLAY and precede the spawn, or the daemon would not
  // inherit the new display.
  if (setup_.display && !startDisplay(error)) return false;

  pid_ = testing::spawnChild(
      {"ibus-daemon", "--panel=disable", "--config=disable", "--emoji-extension=disable",
       "--cache=none", "--timeout=5000", "--verbose"},
      daemonLog());
  if (pid_ < 0) return fail("fork failed");

  // Ready when the daemon has written its address file.
  std::string address;
  bool ready = testing::waitReady(pid_, [&] {
    std::string text = readText(addressFile);
    // Until the process id line is there the file may be missing or half written, so no address is
    // taken from it yet.
    if (text.find("IBUS_DAEMON_PID=") == std::string::npos) return false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      // The prefix "IBUS_ADDRESS=" is 13 characters long, so what follows from index 13 is the
      // address, including any "=" within it.
      if (line.rfind("IBUS_ADDRESS=", 0) == 0) address = line.substr(13);
    }
    return true;
  });
  if (!ready || address.empty()) return fail("ibus-daemon did not start");
  // Set before the bus is made, because the client library looks here for the daemon to connect
  // to.
  setenv("IBUS_ADDRESS", address.c_str(), 1);
  ibus_init();
  bus_ = ibus_bus_new();
  if (!ibus_bus_is_connected(bus_)) return fail("cannot connect to the private daemon");
  return true;
}

// Xvfb picks a free display number itself and writes it to the descriptor it is given.
bool PrivateDaemon::startDisplay(std::string* error) {
  std::string number;
  xvfb_ = testing::spawnAnnouncing(
      [](int fd) -> std::vector<std::string> {
        return {"Xvfb",      "-displayfd", std::to_string(fd), "-screen", "0", "1024x768x24",
                "-nolisten", "tcp",        "-noreset"};
      },
      runDir_ / "xvfb.log", std::nullopt, &number);
  if (number.empty()) {
    if (error) *error = "Xvfb gave no display: " + readText(runDir_ / "xvfb.log");
    return false;
  }
  fs::create_directories(runDir_ / "runtime");
  fs::permissions(runDir_ / "runtime", fs::perms::owner_all);
  // A reported number of 99 becomes ":99", a display on this machine.
  setenv("DISPLAY", (":" + number).c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (runDir_ / "runtime").c_str(), 1);
  setenv("GDK_BACKEND", "x11", 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);
  setenv("GTK_A11Y", "none", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  return true;
}

bool PrivateDaemon::running() {
  return !testing::reaped(pid_);
}

// Finds direct children by scanning the numeric folders of /proc for processes whose parent is the
// daemon. Without a daemon, or if /proc cannot be opened, the list is empty.
std::vector<pid_t> PrivateDaemon::children() const {
  std::vector<pid_t> found;
  if (pid_ <= 0) return found;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string stat = readText(entry.path() / "stat");
    // The command name stands in parentheses and may itself contain spaces or ")", so parsing
    // starts after the last one: "42 (a) b) S 7" gives state S and parent 7.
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

bool PrivateDaemon::stop(std::chrono::milliseconds timeout) {
  if (bus_) {
    if (pid_ > 0 && ibus_bus_is_connected(bus_)) ibus_bus_exit(bus_, FALSE);
    g_object_unref(bus_);
    bus_ = nullptr;
  }
  if (pid_ <= 0) return true;
  // Collected while the daemon still runs: once it is gone its engines get another parent and
  // children() could no longer find them.
  const std::vector<pid_t> engines = children();
  const bool exited = testing::stopChild(pid_, timeout, /*asked=*/true);
  // Engines left behind by a daemon that is gone would outlive the run.
  for (pid_t engine : engines) {
    // Each engine gets up to two seconds to leave by itself before it is killed.
    if (!waitFor([&] { return !processAlive(engine); }, 2s)) kill(engine, SIGKILL);
  }
  return exited;
}

std::vector<std::string> PrivateDaemon::settingsStarts() const {
  std::vector<std::string> lines;
  std::istringstream text(readText(runDir_ / "settings-starts"));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

std::string PrivateDaemon::logs() const {
  return "---- ibus-daemon log (" + daemonLog().string() + ")\n" + readText(daemonLog()) +
         "---- engine log (" + engineLog().string() + ")\n" + readText(engineLog()) + "----\n";
}

}  // namespace numberinput::ibus_testing
