// The lookup by reading on the generated tables: every toned syllable of a script typed key by
// key after the backtick ("`zhong1"), the shown page read after every key, Space after each.
// Prints per-key median and p99 (processor time of the typing thread), and the first lookup of
// the process timed from its first key.
//
//   reading_bench [pinyin|jyutping]   figures (pinyin when not given)
//   reading_bench --callgrind [pinyin|jyutping]
//                                     only the workload, instrumented: run it as
//     valgrind --tool=callgrind --instr-atstart=no build/bench/reading_bench --callgrind
//   and divide the instructions by the keys it prints (typing_bench --callgrind gives the
//   same figure for stroke keys).
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace numberinput::bench {
namespace {

using Clock = std::chrono::steady_clock;

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The keys of the table's toned syllables of a script, in key order.
std::vector<std::string> tonedReadings(const std::string& script) {
  std::vector<std::string> out;
  DatabaseManager::getInstance().forEachRow(
      true, "SELECT READING FROM readings WHERE SCRIPT = ?1 AND READING GLOB '*[1-6]'", {script},
      [&](const DatabaseManager::RowReader& row) { out.emplace_back(row.text(0)); },
      std::chrono::seconds(10));
  return out;
}

// Types one reading: the backtick, its letters and tone, Space. Returns the keys typed.
size_t typeReading(BenchEngine& e, const std::string& reading, std::vector<double>* times) {
  size_t keys = 0;
  auto press = [&](const std::string& characters, uint16_t code) {
    const double start = times ? cpuMs() : 0;
    e.key(characters, code);
    // What a host does after every key: the page it shows.
    volatile size_t shown = e.controller->shownPage().size();
    (void)shown;
    if (times) times->push_back(cpuMs() - start);
    ++keys;
  };
  press("`", KeyEvent::kOther);
  for (char c : reading) press(std::string(1, c), KeyEvent::kOther);
  press(" ", KeyEvent::kSpace);
  return keys;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1))];
}

int run(int argc, char** argv) {
  bool callgrind = false;
  std::string script = "pinyin";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--callgrind") == 0) {
      callgrind = true;
    } else {
      script = argv[i];
    }
  }
  // The first lookup of the process, from the tables' opening on, as a host's first key after
  // its start.
  const auto openStart = Clock::now();
  if (!openTables()) {
    std::fprintf(stderr, "code tables missing in %s\n", resourceDir().c_str());
    return 1;
  }
  BenchEngine e({{"readingLookup", script}, {"autoComplete", "0"}});
  const double opened = std::chrono::duration<double, std::milli>(Clock::now() - openStart).count();
  if (!callgrind) {
    std::vector<double> first;
    const auto start = Clock::now();
    typeReading(e, script == "jyutping" ? "zung1" : "zhong1", &first);
    const double total = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf(
        "first use: tables opened in %.2f ms; the first lookup (%zu keys) took %.2f ms,"
        " its slowest key %.2f ms of processor time\n",
        opened, first.size(), total, *std::max_element(first.begin(), first.end()));
  }
  const std::vector<std::string> readings = tonedReadings(script);
  if (readings.empty()) {
    std::fprintf(stderr, "the tables hold no %s readings\n", script.c_str());
    return 1;
  }
  if (callgrind) {
    CALLGRIND_START_INSTRUMENTATION;
    size_t keys = 0;
    for (const std::string& reading : readings) keys += typeReading(e, reading, nullptr);
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("%zu keys (%zu %s readings)\n", keys, readings.size(), script.c_str());
    return 0;
  }
  std::vector<double> times;
  for (int round = 0; round < 3; ++round) {
    times.clear();
    for (const std::string& reading : readings) typeReading(e, reading, &times);
  }
  std::printf("%s: %zu readings, %zu keys; per key median %.1f us, p99 %.1f us (processor time)\n",
              script.c_str(), readings.size(), times.size(), 1000 * percentile(times, 0.5),
              1000 * percentile(times, 0.99));
  return 0;
}

}  // namespace
}  // namespace numberinput::bench

int main(int argc, char** argv) {
  return numberinput::bench::run(argc, argv);
}
