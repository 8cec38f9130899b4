// The user's word list: what opening it costs, and what it adds to a word-mode key.
//
//   user_words_bench              times: reading the tables' stroke codes, reading and coding a
//                                 list of 10,000 words, a word-mode key with and without it
//   user_words_bench --callgrind N
//                                 only the word-mode workload with a list of N words (0: empty),
//     instrumented: valgrind --tool=callgrind --instr-atstart=no build/bench/user_words_bench
//     --callgrind 10000; divide the instructions by the keys it prints.
//   user_words_bench --callgrind-open N
//                                 only the opening of a list of N words (read, parse, code,
//     index), once the tables' stroke codes are read, instrumented the same way.
//   user_words_bench --callgrind-cached N
//                                 only what the next host does with that list: read it and
//     take its words from the cache the first opening left.
//   user_words_bench --host N [N...]
//                                 the terminal host's scripted run of one key (`--keys '1 '`,
//     which waits for the list) with a list of N words: its wall time and peak resident memory,
//     the first run without the cache, then the best of 5 with it; and with no list at all.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#include "bench/bench_support.h"
#include "platform/guarded_file.h"
#include "store/character_strokes.h"
#include "store/user_words/user_word_cache.h"
#include "store/user_words/user_word_index.h"
#include "store/user_words/user_words.h"

namespace numberinput::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kWords = 10000;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// This thread's processor time: on a shared, busy machine the wall time also counts the
// waits for a core.
double threadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The best wall and processor time of `rounds` runs of `work`.
struct BestTimes {
  double wall = 1e9;
  double processor = 1e9;
};
template <class Work>
BestTimes bestOf(int rounds, Work&& work) {
  BestTimes best;
  for (int round = 0; round < rounds; ++round) {
    const Clock::time_point start = Clock::now();
    const double processor = threadMilliseconds();
    work();
    best.wall = std::min(best.wall, millisecondsSince(start));
    best.processor = std::min(best.processor, threadMilliseconds() - processor);
  }
  return best;
}

std::filesystem::path scratch() {
  return std::filesystem::temp_directory_path() / "numberinput-bench-own-words";
}

// A list of `count` words in a scratch data folder, where the environment names the user's
// files from now on.
std::vector<std::string> prepareList(const std::vector<TypedCharacter>& characters, size_t count) {
  std::filesystem::remove_all(scratch());
  setenv("XDG_DATA_HOME", scratch().c_str(), 1);
  setenv("XDG_CACHE_HOME", (scratch() / "cache").c_str(), 1);
  return writeWordList(UserWords::defaultPath(), characters, count);
}

// The word-mode keys: the codes of the list's first words (or of the same words when the list
// is empty), each typed stroke by stroke, then "." and Return (which commits the digits: a
// Space would commit different words with and without the list, and different associations
// would follow).
size_t typeWords(BenchEngine& e, const std::vector<std::string>& codes) {
  size_t keys = 0;
  for (const std::string& code : codes) {
    for (char digit : code) e.key(std::string(1, digit)), ++keys;
    e.key("."), ++keys;
    e.key("\r", KeyEvent::kReturn), ++keys;
  }
  return keys;
}

std::vector<std::string> codesOf(const std::vector<std::string>& words, size_t count) {
  CharacterStrokes strokes;
  strokes.addTable(resourceDir() + "/QorUsb.db", nullptr);
  std::vector<std::string> codes;
  for (size_t i = 0; i < words.size() && codes.size() < count; ++i) {
    auto own = UserWordIndex::codesOf(UserWord{words[i], "", false, 0}, strokes, nullptr);
    if (!own.empty()) codes.push_back(own.front());
  }
  return codes;
}

int callgrind(const std::vector<TypedCharacter>& characters, size_t count) {
  // The same keys either way: the codes of the words a full list holds.
  std::vector<std::string> codes = codesOf(prepareList(characters, kWords), 2000);
  prepareList(characters, count);
  size_t keys = 0;
  {
    BenchEngine e;  // the list of the scratch folder the environment names now
    e.services.words.waitIdle();
    typeWords(e, codes);  // warm
    CALLGRIND_START_INSTRUMENTATION;
    keys = typeWords(e, codes);
    CALLGRIND_STOP_INSTRUMENTATION;
  }
  std::printf("own words %zu, keys %zu\n", count, keys);
  return 0;
}

// Read, parse, code and index the list at path: what the list's thread does when the file
// changed, once it holds the tables' stroke codes.
std::shared_ptr<const UserWordIndex> openList(const std::string& path,
                                              const CharacterStrokes& strokes) {
  auto file = guarded_file::read(path);
  auto document = UserWordsDocument::parse(file.text);
  return UserWordIndex::build(document.words(), strokes, nullptr);
}

// What a host does with the cache of an unchanged list: read the list, key it, read the cache.
std::optional<UserWordCache::Entry> openCached(const std::string& path, const std::string& tables) {
  auto file = guarded_file::read(path);
  return UserWordCache::load(UserWordCache::defaultPath(), UserWordCache::keyOf(file.text, tables));
}

int callgrindOpen(const std::vector<TypedCharacter>& characters, size_t count) {
  prepareList(characters, count);
  CharacterStrokes strokes;
  strokes.addTable(resourceDir() + "/QorUsb.db", nullptr);
  strokes.addTable(resourceDir() + "/Qor_CHT.dat", nullptr);
  openList(UserWords::defaultPath(), strokes);  // warm
  CALLGRIND_START_INSTRUMENTATION;
  auto index = openList(UserWords::defaultPath(), strokes);
  CALLGRIND_STOP_INSTRUMENTATION;
  std::printf("opened a list of %zu words\n", index->size());
  return 0;
}

int callgrindCached(const std::vector<TypedCharacter>& characters, size_t count) {
  prepareList(characters, count);
  const std::string chs = resourceDir() + "/QorUsb.db";
  const std::string cht = resourceDir() + "/Qor_CHT.dat";
  {
    UserWords list(UserWords::defaultPath());  // codes the list and leaves the cache
    list.refreshSoon(chs, cht);
    list.waitIdle();
  }
  const std::string tables = UserWords::tablesStamp(chs, cht);
  openCached(UserWords::defaultPath(), tables);  // warm
  CALLGRIND_START_INSTRUMENTATION;
  auto entry = openCached(UserWords::defaultPath(), tables);
  CALLGRIND_STOP_INSTRUMENTATION;
  std::printf("took a list of %zu words from the cache\n", entry ? entry->index->size() : 0);
  return entry ? 0 : 1;
}

int times(const std::vector<TypedCharacter>& characters) {
  std::vector<std::string> words = prepareList(characters, kWords);
  const std::string chs = resourceDir() + "/QorUsb.db";
  const std::string cht = resourceDir() + "/Qor_CHT.dat";

  // The tables' stroke codes, read once per process by the list's thread.
  Clock::time_point start;
  CharacterStrokes strokes;
  const BestTimes scan = bestOf(5, [&] {
    strokes = CharacterStrokes();
    strokes.addTable(chs, nullptr);
    strokes.addTable(cht, nullptr);
  });
  std::printf(
      "stroke codes of both tables (once per process, off the typing thread; best of 5): "
      "%.1f ms (processor time %.1f ms), %zu characters\n",
      scan.wall, scan.processor, strokes.size());

  size_t coded = 0;
  const BestTimes open =
      bestOf(10, [&] { coded = openList(UserWords::defaultPath(), strokes)->size(); });
  std::printf(
      "opening a list of %zu words (read, parse, code, index; best of 10): %.2f ms "
      "(processor time %.2f ms)\n",
      coded, open.wall, open.processor);
  {
    auto file = guarded_file::read(UserWords::defaultPath());
    double parse = 1e9, build = 1e9;
    for (int round = 0; round < 10; ++round) {
      start = Clock::now();
      auto document = UserWordsDocument::parse(file.text);
      parse = std::min(parse, millisecondsSince(start));
      start = Clock::now();
      auto index = UserWordIndex::build(document.words(), strokes, nullptr);
      build = std::min(build, millisecondsSince(start));
    }
    std::printf("  of which parsing %.2f ms, coding and indexing %.2f ms\n", parse, build);
  }

  // A host's first read: without the cache (stroke codes read, every word coded, the cache
  // written), then as the next host finds it.
  std::filesystem::remove(UserWordCache::defaultPath());
  for (const char* what :
       {"no cache: stroke codes read, words coded", "from the cache (best of 5)"}) {
    double first = 1e9;
    for (int round = 0; round < (what[0] == 'n' ? 1 : 5); ++round) {
      start = Clock::now();
      UserWords list(UserWords::defaultPath());
      list.refreshSoon(chs, cht);
      list.waitIdle();
      first = std::min(first, millisecondsSince(start));
    }
    std::printf("a host's first read of %zu words, %s: %.1f ms\n", coded, what, first);
  }
  {
    const std::string tables = UserWords::tablesStamp(chs, cht);
    const BestTimes cached = bestOf(10, [&] {
      if (!openCached(UserWords::defaultPath(), tables)) std::printf("  the cache was not read\n");
    });
    std::printf(
        "  of which the list and its cache read and checked: %.2f ms (processor time %.2f ms)\n",
        cached.wall, cached.processor);
  }

  std::vector<std::string> codes = codesOf(words, 2000);
  for (size_t count : {size_t{0}, kWords}) {
    prepareList(characters, count);
    BenchEngine e;  // the list of the scratch folder the environment names now
    e.services.words.waitIdle();
    typeWords(e, codes);
    start = Clock::now();
    size_t keys = typeWords(e, codes);
    std::printf("word-mode keys with %5zu own words: %.2f us a key (%zu keys)\n", count,
                millisecondsSince(start) * 1000 / static_cast<double>(keys), keys);
  }
  return 0;
}

// One scripted run of the terminal host: its wall time (ms) and peak resident memory (MB).
struct HostRun {
  double wall = 0;
  double peakMegabytes = 0;
  bool ok = false;
};
HostRun runHost() {
  const std::string defaults = (scratch() / "defaults").string();
  const std::string resources = resourceDir();
  std::fflush(stdout);
  const Clock::time_point start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen("/dev/null", "w", stdout)) _exit(126);
    execl(NUMBERINPUT_BINARY, NUMBERINPUT_BINARY, "--defaults", defaults.c_str(), "--resources",
          resources.c_str(), "--keys", "1 ", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  HostRun run;
  run.wall = millisecondsSince(start);
  run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

int host(const std::vector<TypedCharacter>& characters, const std::vector<size_t>& counts) {
  for (size_t count : counts) {
    prepareList(characters, count);
    if (count == 0) std::filesystem::remove(UserWords::defaultPath());
    // The child's peak counts this process's pages until the exec: give back what writing the
    // list took.
    malloc_trim(0);
    HostRun cold = runHost();
    HostRun warm{1e9, 1e9, true};
    for (int round = 0; round < 5; ++round) {
      HostRun run = runHost();
      warm.ok = warm.ok && run.ok;
      warm.wall = std::min(warm.wall, run.wall);
      warm.peakMegabytes = std::min(warm.peakMegabytes, run.peakMegabytes);
    }
    std::printf(
        "host, %8zu own words: no cache %7.1f ms, peak %6.1f MB; with the cache (best of 5) "
        "%7.1f ms, peak %6.1f MB%s\n",
        count, cold.wall, cold.peakMegabytes, warm.wall, warm.peakMegabytes,
        cold.ok && warm.ok ? "" : "  (a run failed)");
  }
  return 0;
}

}  // namespace
}  // namespace numberinput::bench

int main(int argc, char** argv) {
  using namespace numberinput::bench;
  if (!openTables()) {
    std::fprintf(stderr, "code tables not found in %s\n", resourceDir().c_str());
    return 1;
  }
  std::vector<TypedCharacter> characters = mostFrequentCharacters(3000);
  if (argc > 2 && std::strcmp(argv[1], "--host") == 0) {
    std::vector<size_t> counts;
    for (int i = 2; i < argc; ++i) counts.push_back(std::strtoul(argv[i], nullptr, 10));
    int status = host(characters, counts);
    std::filesystem::remove_all(scratch());
    return status;
  }
  const size_t count = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 0;
  int status = argc > 2 && std::strcmp(argv[1], "--callgrind") == 0 ? callgrind(characters, count)
               : argc > 2 && std::strcmp(argv[1], "--callgrind-open") == 0
                   ? callgrindOpen(characters, count)
               : argc > 2 && std::strcmp(argv[1], "--callgrind-cached") == 0
                   ? callgrindCached(characters, count)
                   : times(characters);
  std::filesystem::remove_all(scratch());
  return status;
}
