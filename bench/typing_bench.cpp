// The typing workload: the first six strokes of each of the 3,000 most frequent characters,
// typed key by key with the shown page read after every key and Space after each character.
// Prints per-key median and p99, the association lookup after a commit, and start-up.
//
//   typing_bench                 figures with diagnostics off, then on (log to a file)
//   typing_bench --callgrind     only the workload, instrumented: run it as
//     valgrind --tool=callgrind --instr-atstart=no build/bench/typing_bench --callgrind
//   and divide the instructions by the keys it prints.
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/platform/log.h"
#include "bench/bench_support.h"

namespace numberinput::bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
  double median = 0;
  double p99 = 0;
  double mean = 0;
  size_t count = 0;
};

Figures summarize(std::vector<double> samples) {
  Figures f;
  if (samples.empty()) return f;
  std::sort(samples.begin(), samples.end());
  f.count = samples.size();
  f.median = samples[samples.size() / 2];
  f.p99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
  double total = 0;
  for (double s : samples) total += s;
  f.mean = total / samples.size();
  return f;
}

// Plays the workload once; appends the time of every key in microseconds.
size_t typeWorkload(BenchEngine& e, const std::vector<TypedCharacter>& characters,
                    std::vector<double>* perKey) {
  size_t keys = 0;
  size_t shown = 0;
  auto play = [&](const std::string& characters, uint16_t code) {
    auto start = Clock::now();
    e.key(characters, code);
    shown += e.controller->shownPage().size();
    if (perKey) {
      perKey->push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    ++keys;
  };
  for (const TypedCharacter& c : characters) {
    for (char digit : c.code) play(std::string(1, digit), KeyEvent::kOther);
    play(" ", KeyEvent::kSpace);
  }
  if (shown == 0) std::fprintf(stderr, "no page was shown: are the tables empty?\n");
  return keys;
}

void print(const char* name, const Figures& f, const char* unit) {
  std::printf("%-44s median %8.2f %s   p99 %8.2f %s   mean %8.2f %s   (n=%zu)\n", name, f.median,
              unit, f.p99, unit, f.mean, unit, f.count);
}

int run(bool callgrind) {
  if (!openTables()) {
    std::fprintf(stderr, "code tables not found in %s\n", resourceDir().c_str());
    return 1;
  }
  std::vector<TypedCharacter> characters = mostFrequentCharacters(3000);
  if (callgrind) {
    BenchEngine e;
    typeWorkload(e, characters, nullptr);  // warm the page cache and the statements
    CALLGRIND_START_INSTRUMENTATION;
    size_t keys = typeWorkload(e, characters, nullptr);
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("keys %zu\n", keys);
    return 0;
  }

  std::printf("typing workload: %zu characters, first six strokes each, Space after each\n",
              characters.size());
  {
    BenchEngine e;
    typeWorkload(e, characters, nullptr);  // warm-up
    std::vector<double> perKey;
    for (int round = 0; round < 5; ++round) typeWorkload(e, characters, &perKey);
    print("per key, diagnostics off", summarize(perKey), "us");
  }
  {
    std::string logFile =
        (std::filesystem::temp_directory_path() / "numberinput-bench.log").string();
    setLogFile(logFile);
    BenchEngine e;
    std::vector<double> perKey;
    typeWorkload(e, characters, &perKey);
    setLogSink(nullptr);
    print("per key, diagnostics on (log file)", summarize(perKey), "us");
    std::filesystem::remove(logFile);
  }
  {
    // Commit each character with associations on: the commit and the association lookup.
    BenchEngine e(BenchEngine::Settings{{"autoComplete", "1"}});
    std::vector<double> samples;
    for (int round = 0; round < 3; ++round) {
      for (const TypedCharacter& c : characters) {
        e.controller->resetEnteredText();
        auto start = Clock::now();
        e.controller->candidateSelected2(c.text);
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      }
    }
    print("commit + association lookup", summarize(samples), "us");
  }
  {
    std::vector<double> samples;
    for (int round = 0; round < 30; ++round) {
      DatabaseManager::getInstance().closeDatabase();
      auto start = Clock::now();
      openTables();
      samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    print("start-up: open both tables", summarize(samples), "ms");
  }
  return 0;
}

}  // namespace
}  // namespace numberinput::bench

int main(int argc, char** argv) {
  bool callgrind = argc > 1 && std::strcmp(argv[1], "--callgrind") == 0;
  return numberinput::bench::run(callgrind);
}
