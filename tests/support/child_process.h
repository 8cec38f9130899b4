// The life of a daemon a test starts: spawned with its output in a log, waited on until it is
// ready, stopped and reaped. Shared by the private IBus and Fcitx5 daemons.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace numberinput::testing {

using namespace std::chrono_literals;

// The environment of a child: exactly these entries; the test's own when unset.
using Environment = std::optional<std::vector<std::string>>;

// Forks and runs argv in a process group of its own, which dies with the test: standard input
// from /dev/null, standard output and error to the end of log, no descriptor above 2 but
// keepFd. -1 when fork fails (a failed exec ends the child with 127).
pid_t spawnChild(const std::vector<std::string>& argv, const std::filesystem::path& log,
                 const Environment& environment = std::nullopt, int keepFd = -1);

// Spawns a child that writes one line to a descriptor named in its arguments (Xvfb -displayfd,
// dbus-daemon --print-address): argv(fd) makes them. *line gets that line, empty when none
// came within the timeout.
pid_t spawnAnnouncing(const std::function<std::vector<std::string>(int fd)>& argv,
                      const std::filesystem::path& log, const Environment& environment,
                      std::string* line, std::chrono::milliseconds timeout = 10000ms);

// Reaps pid if it ended and sets it to -1; true when it is gone.
bool reaped(pid_t& pid);

// Runs the main loop until ready() holds; false when the child ended first or the timeout
// passed (pid is then -1 if it ended).
bool waitReady(pid_t& pid, const std::function<bool()>& ready,
               std::chrono::milliseconds timeout = 10000ms);

// Stops pid and reaps it: a child already asked to exit some other way (asked) has the timeout
// to do so before SIGTERM goes to its group, any other gets SIGTERM at once; SIGKILL follows
// when SIGTERM is not heeded. True when it ended within the timeout.
bool stopChild(pid_t& pid, std::chrono::milliseconds timeout, bool asked = false);

}  // namespace numberinput::testing
