// The first wildcard keys of a fresh process: each measurement starts this program again, opens
// the tables as a host does at start, and then times every key of one code from the first key
// on, with the resident memory before the first key and after the last.
//
//   wildcard_first_use_bench [RUNS]   RUNS fresh processes per code (5 when not given)
//
// A code without the wildcard stroke is measured the same way, for what any first lookup adds
// (SQLite's page cache); the difference is what the wildcard costs. With the context order on,
// the first keys run while its model is read into memory, and the memory after is taken once
// the model is there.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "store/context_followers.h"

extern char** environ;

namespace numberinput::bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Code {
  const char* name;
  const char* keys;  // one character a key; '.' asks for words
  bool hints = false;
  bool contextOrder = false;
};

constexpr Code kCodes[] = {
    {"characters 666", "666"},
    {"characters 666666", "666666"},
    {"characters 666666, stroke hints", "666666", true},
    {"words 666666.", "666666."},
    {"words 666.", "666."},
    {"characters 2266 (two wildcards)", "2266"},
    {"words 251266. (two wildcards)", "251266."},
    {"characters 2512 (no wildcard)", "2512"},
    {"words 251251. (no wildcard)", "251251."},
    {"2512 then 25, context order off", "2512 25"},
    {"2512 then 25, context order on", "2512 25", false, true},
};

// A field of /proc/self/status in KiB.
long statusKib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
      return std::atol(line.c_str() + length + 1);
  }
  return -1;
}

// Processor time of this thread in ms: the key's own cost, without the time the shared machine
// gave to others.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// In the child: one code from the first key, printed as one line the parent reads:
// the time of each key in ms, VmRSS before, VmRSS after and VmHWM after in KiB, and the
// processor time of each key in ms.
int measureOne(const Code& code) {
  if (!openTables()) {
    std::fprintf(stderr, "code tables missing in %s\n", resourceDir().c_str());
    return 1;
  }
  BenchEngine::Settings settings;
  if (code.hints) settings.push_back({"strokeHints", "1"});
  if (code.contextOrder) settings.push_back({"contextOrder", "1"});
  BenchEngine e(settings);
  const long rssBefore = statusKib("VmRSS");
  std::vector<double> times;
  std::vector<double> cpu;
  for (const char* key = code.keys; *key; ++key) {
    const auto start = Clock::now();
    const double cpuStart = cpuMs();
    if (*key == ' ')
      e.key(" ", KeyEvent::kSpace);
    else
      e.key(std::string(1, *key));
    cpu.push_back(cpuMs() - cpuStart);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  if (e.controller->shownPage().empty()) std::fprintf(stderr, "%s: nothing shown\n", code.keys);
  e.services.followers.waitIdle();
  for (double t : times) std::printf("%.3f ", t);
  std::printf("| %ld %ld %ld |", rssBefore, statusKib("VmRSS"), statusKib("VmHWM"));
  for (double t : cpu) std::printf(" %.3f", t);
  std::printf("\n");
  return 0;
}

struct Run {
  std::vector<double> times;
  std::vector<double> cpu;
  long rssBefore = 0;
  long rssAfter = 0;
  long hwmAfter = 0;
};

std::vector<double> numbers(const std::string& text) {
  std::vector<double> out;
  const char* p = text.c_str();
  char* end = nullptr;
  for (double value = std::strtod(p, &end); end != p; value = std::strtod(p, &end)) {
    out.push_back(value);
    p = end;
  }
  return out;
}

// Starts this program again for one code and reads its line.
bool runFresh(size_t code, Run& run) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  char self[] = "/proc/self/exe";
  char flag[] = "--one";
  char index[24];
  std::snprintf(index, sizeof index, "%zu", code);
  char* argv[] = {self, flag, index, nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  std::string line;
  char buffer[512];
  ssize_t n = 0;
  while (rc == 0 && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0) line.append(buffer, n);
  close(pipeFds[0]);
  int status = 0;
  if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return false;
  const size_t bar = line.find('|');
  const size_t secondBar = line.find('|', bar + 1);
  if (secondBar == std::string::npos) return false;
  run.times = numbers(line.substr(0, bar));
  run.cpu = numbers(line.substr(secondBar + 1));
  return std::sscanf(line.c_str() + bar + 1, "%ld %ld %ld", &run.rssBefore, &run.rssAfter,
                     &run.hwmAfter) == 3;
}

int measureAll(int runs) {
  std::printf("%d fresh processes per code; times in ms from the first key, memory in MiB\n", runs);
  std::printf("%-34s %-36s %7s %7s %9s\n", "code", "slowest key med/worst, cpu med/worst", "+VmRSS",
              "+VmHWM", "worst key");
  for (size_t i = 0; i < std::size(kCodes); ++i) {
    std::vector<double> slowest;
    std::vector<double> slowestCpu;
    std::vector<double> rssAdded;
    std::vector<double> hwmAdded;
    std::vector<double> perKeyWorst(std::strlen(kCodes[i].keys), 0);
    for (int r = 0; r < runs; ++r) {
      Run run;
      if (!runFresh(i, run) || run.times.size() != perKeyWorst.size() ||
          run.cpu.size() != perKeyWorst.size()) {
        std::fprintf(stderr, "%s: the measuring process failed\n", kCodes[i].name);
        return 1;
      }
      slowest.push_back(*std::max_element(run.times.begin(), run.times.end()));
      slowestCpu.push_back(*std::max_element(run.cpu.begin(), run.cpu.end()));
      for (size_t k = 0; k < run.times.size(); ++k)
        perKeyWorst[k] = std::max(perKeyWorst[k], run.times[k]);
      rssAdded.push_back((run.rssAfter - run.rssBefore) / 1024.0);
      hwmAdded.push_back((run.hwmAfter - run.rssBefore) / 1024.0);
    }
    std::sort(slowest.begin(), slowest.end());
    std::sort(slowestCpu.begin(), slowestCpu.end());
    std::sort(rssAdded.begin(), rssAdded.end());
    std::sort(hwmAdded.begin(), hwmAdded.end());
    const size_t worstKey = static_cast<size_t>(
        std::max_element(perKeyWorst.begin(), perKeyWorst.end()) - perKeyWorst.begin());
    char figures[64];
    std::snprintf(figures, sizeof figures, "%7.2f /%7.2f  %7.2f /%7.2f",
                  slowest[slowest.size() / 2], slowest.back(), slowestCpu[slowestCpu.size() / 2],
                  slowestCpu.back());
    std::printf("%-34s %-36s %7.2f %7.2f   key %zu '%c'\n", kCodes[i].name, figures,
                rssAdded.back(), hwmAdded.back(), worstKey + 1, kCodes[i].keys[worstKey]);
  }
  std::printf("+VmRSS, +VmHWM: the largest of the runs, against VmRSS before the first key\n");
  return 0;
}

}  // namespace
}  // namespace numberinput::bench

int main(int argc, char** argv) {
  using namespace numberinput::bench;
  if (argc == 3 && std::strcmp(argv[1], "--one") == 0) {
    const size_t code = std::strtoul(argv[2], nullptr, 10);
    return code < std::size(kCodes) ? measureOne(kCodes[code]) : 2;
  }
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  if (runs <= 0) {
    std::fprintf(stderr, "usage: %s [RUNS]\n", argv[0]);
    return 2;
  }
  return measureAll(runs);
}
