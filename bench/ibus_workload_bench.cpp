// The typing workload through a private ibus-daemon into numberinput-ibus: the first six
// strokes of each of the 3,000 most frequent characters and Space after each. Prints the
// engine's memory (peak and current resident size) before and after, the time per key, and
// the signals the client received during the run, by name and per key.
//
//   ibus_workload_bench [characters, default 3000]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/bench_support.h"
#include "tests/frontends/ibus/private_daemon.h"
#include "tests/frontends/ibus/test_context.h"

using namespace numberinput;
using namespace numberinput::ibus_testing;

namespace {

std::string memoryOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  std::string out;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0 || line.rfind("VmRSS:", 0) == 0) out += line + "  ";
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 3000;
  auto characters = bench::mostFrequentCharacters(count);
  if (characters.empty()) {
    std::fprintf(stderr, "code tables not found in %s\n", bench::resourceDir().c_str());
    return 1;
  }
  PrivateDaemon::Setup setup;
  setup.componentDirs = {NUMBERINPUT_IBUS_TEST_COMPONENT_DIR};
  setup.resourceDir = bench::resourceDir();
  setup.engineLog = false;
  PrivateDaemon daemon(setup);
  std::string error;
  if (!daemon.start(&error)) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), daemon.logs().c_str());
    return 1;
  }
  TestContext context(daemon.bus(), "workload");
  context.focusIn();
  if (!context.setEngine("numberinput", &error)) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), daemon.logs().c_str());
    return 1;
  }
  auto engines = daemon.children();
  if (engines.size() != 1) {
    std::fprintf(stderr, "expected one engine process, found %zu\n", engines.size());
    return 1;
  }
  std::printf("engine at start:  %s\n", memoryOf(engines[0]).c_str());
  // The engine registers its properties on focus-in: wait for them, so that they are not
  // counted against the keys.
  waitFor([&] { return !context.properties.empty(); }, 2000ms);
  drainEvents();
  const size_t signalsBefore = context.signals.size();
  size_t keys = 0;
  auto start = std::chrono::steady_clock::now();
  for (const auto& c : characters) {
    for (char digit : c.code) {
      context.key(IBUS_KEY_0 + static_cast<unsigned>(digit - '0'));
      ++keys;
    }
    context.key(IBUS_KEY_space);
    ++keys;
    drainEvents();
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("engine after %zu keys (%zu characters, %zu commits): %s\n", keys, characters.size(),
              context.commits.size(), memoryOf(engines[0]).c_str());
  std::printf("mean round trip per key: %.0f us\n", seconds * 1e6 / static_cast<double>(keys));
  drainEvents();
  size_t total = 0;
  size_t totalRepeats = 0;
  auto repeats = countRepeats(context.signals, signalsBefore);
  std::printf("signals received by the client (repeats: changed nothing shown):\n");
  for (const auto& [name, count] : countByName(context.signals, signalsBefore)) {
    std::printf("  %-20s %8zu  %6.3f per key  %8zu repeats\n", name.c_str(), count,
                static_cast<double>(count) / static_cast<double>(keys), repeats[name]);
    total += count;
    totalRepeats += repeats[name];
  }
  std::printf("  %-20s %8zu  %6.3f per key  %8zu repeats\n", "all", total,
              static_cast<double>(total) / static_cast<double>(keys), totalRepeats);
  daemon.stop();
  return 0;
}
