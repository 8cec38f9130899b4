/*
 * Lets a test wait on the default GLib main context and look at files and processes from outside.
 */
#include "tests/main_loop_support.h"

#include <glib.h>
#include <signal.h>

#include <fstream>
#include <sstream>

namespace numberinput::testing {

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  // The GLib clock counts microseconds, so 50 ms adds 50000.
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
  // The name in parentheses may hold a ')' itself, so the last one counts; in "7 (a) b) Z" the
  // state letter stands two places after it. A zombie counts as dead.
  size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'Z';
}

}  // namespace numberinput::testing
