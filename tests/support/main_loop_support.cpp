/*
 * Turns GLib's default main context by hand: waitFor blocks in it until a condition holds, and
 * drainEvents empties what is pending, so callbacks of its sources run inside these calls. The
 * other functions deal with child processes and their traces on disk, where readText also serves
 * processAlive for reading /proc. A run folder lives from makeRunFolder to removeRunFolder, which
 * ignores errors while deleting.
 */
#include "tests/support/main_loop_support.h"

#include <glib.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <system_error>

namespace numberinput::testing {

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  // GLib's monotonic clock counts microseconds, so a timeout of 5000 ms becomes 5000000.
  const gint64 deadline = g_get_monotonic_time() + timeout.count() * 1000;
  // A tick wakes the loop so that done() is asked even when no event comes.
  guint tick = g_timeout_add(
      10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  bool met = done();
  while (!met && g_get_monotonic_time() < deadline) {
    g_main_context_iteration(nullptr, TRUE);
    met = done();
  }
  g_source_remove(tick);
  return met;
}

void drainEvents() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool processAlive(pid_t pid) {
  if (pid <= 0 || kill(pid, 0) != 0) return false;
  std::string stat = readText("/proc/" + std::to_string(pid) + "/stat");
  // The process name stands in parentheses and may itself hold ")", so the search runs from the
  // end: in "12 (a) b) Z" the last one is at 8 and the state letter at 10.
  size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'Z';
}

std::filesystem::path makeRunFolder(const std::string& prefix) {
  std::string pattern = "/tmp/" + prefix + "-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs the string's own writable buffer.
  const char* made = mkdtemp(pattern.data());
  return made ? made : "/tmp/" + prefix + "-fallback";
}

void removeRunFolder(const std::filesystem::path& folder) {
  std::error_code ignored;
  if (!getenv("NUMBERINPUT_KEEP_RUN")) std::filesystem::remove_all(folder, ignored);
}

std::string readFirstLine(int fd, std::chrono::milliseconds timeout) {
  std::string line;
  pollfd readable{fd, POLLIN, 0};
  char buffer[256];
  while (line.find('\n') == std::string::npos &&
         poll(&readable, 1, static_cast<int>(timeout.count())) > 0) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    line.append(buffer, static_cast<size_t>(n));
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  return line;
}

}  // namespace numberinput::testing
