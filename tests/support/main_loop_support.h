// Helpers of the end-to-end suites that run private daemons and wait on GLib's main loop.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace numberinput::testing {

using namespace std::chrono_literals;

// Runs the default main context until done() holds or the timeout passes; false on timeout.
// done() is also asked every 10 ms, for conditions that no event announces (a log line).
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5000ms);

// Handles what is already queued on the default main context, without blocking.
void drainEvents();

// A whole file's bytes; empty when it cannot be read.
std::string readText(const std::filesystem::path& path);
// How many lines of text are exactly line (a log's lines). Inline: suites that run no main
// loop use it too, without GLib.
inline size_t countLines(const std::string& text, const std::string& line) {
  size_t count = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (text.compare(start, end - start, line) == 0) ++count;
    start = end + 1;
  }
  return count;
}

// Polls done() every 10 ms until it holds or the timeout passes (false then), for what another
// process or thread brings about. Inline, like countLines: it runs no main loop.
inline bool eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// A fresh run folder for a private daemon: /tmp/<prefix>-XXXXXX.
std::filesystem::path makeRunFolder(const std::string& prefix);
// Removes a run folder and what it holds, unless NUMBERINPUT_KEEP_RUN is set (to read the logs
// of a failed run).
void removeRunFolder(const std::filesystem::path& folder);
// The first line a child process writes to fd (the display number of Xvfb -displayfd, the
// address of dbus-daemon --print-address), without its line end; empty when nothing comes
// within the timeout.
std::string readFirstLine(int fd, std::chrono::milliseconds timeout = 10000ms);

// Whether the process exists and is no zombie (a child of a daemon that is gone may stay a
// zombie until something reaps it).
bool processAlive(pid_t pid);

}  // namespace numberinput::testing
