// The typing workload: the first six strokes of each of the 3,000 most frequent characters,
// typed key by key with the shown page read after every key and Space after each character.
// Prints per-key median and p99, the association lookup after a commit, and start-up; the same
// workload with learning on against off; and the wildcard stroke's lookups.
//
//   typing_bench                 figures with diagnostics off, then on (log to a file)
//   typing_bench --learning      only learning on against off
//   typing_bench --callgrind     only the workload, instrumented: run it as
//     valgrind --tool=callgrind --instr-atstart=no build/bench/typing_bench --callgrind
//   and divide the instructions by the keys it prints.
//   typing_bench --callgrind-learning [first|other|space]
//                                the same with learning on (a scratch learned store that holds a
//     round of choices). With a kind of key, only the keys of that kind are counted: run it with
//     --collect-atstart=no as well. Add --separate-threads=yes to tell the store's thread apart.
//   typing_bench --callgrind [first|other|space] counts one kind with learning off.
//   typing_bench --callgrind-with KEY=VALUE...   the workload with those settings on, e.g.
//     strokeHints=1 or readCandidates=1 (speech goes to a synthesizer that drops it).
//   NUMBERINPUT_BENCH_WORDS=N typing_bench --callgrind
//                                the same with a word list of N words of the user's own (0: an
//                                empty list), read before the workload starts.
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

#include "bench/bench_support.h"
#include "platform/log.h"
#include "store/context_followers.h"
#include "store/learning/learned_store.h"
#include "store/user_words/user_words.h"
#include "store/wildcard_lookup.h"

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

// Kinds of key: the first stroke of a code (the key after a Space), the other strokes, Space.
enum class Kind { kFirst, kOther, kSpace, kAll };

// Plays the workload once; appends the time of every key in microseconds. A pause after each
// Space, not timed, stands for the time a person takes to the next key. With a kind, callgrind
// counts only the keys of that kind.
size_t typeWorkload(BenchEngine& e, const std::vector<TypedCharacter>& characters,
                    std::vector<double>* perKey,
                    std::chrono::microseconds pause = std::chrono::microseconds(0),
                    Kind counted = Kind::kAll) {
  size_t keys = 0;
  size_t shown = 0;
  auto play = [&](const std::string& characters, uint16_t code, Kind kind) {
    bool toggle = counted != Kind::kAll && kind == counted;
    if (toggle) CALLGRIND_TOGGLE_COLLECT;
    auto start = Clock::now();
    e.key(characters, code);
    if (toggle) CALLGRIND_TOGGLE_COLLECT;
    shown += e.controller->shownPage().size();
    if (perKey) {
      perKey->push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    if (counted == Kind::kAll || kind == counted) ++keys;
  };
  for (const TypedCharacter& c : characters) {
    for (size_t i = 0; i < c.code.size(); ++i) {
      play(std::string(1, c.code[i]), KeyEvent::kOther, i == 0 ? Kind::kFirst : Kind::kOther);
    }
    play(" ", KeyEvent::kSpace, Kind::kSpace);
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
  }
  if (shown == 0) std::fprintf(stderr, "no page was shown: are the tables empty?\n");
  return keys;
}

void print(const char* name, const Figures& f, const char* unit) {
  std::printf("%-44s median %8.2f %s   p99 %8.2f %s   mean %8.2f %s   (n=%zu)\n", name, f.median,
              unit, f.p99, unit, f.mean, unit, f.count);
}

double since(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Processor time of this thread in microseconds: what a lookup costs without the time the
// machine gave to others (this machine is shared; wall-clock p99 shows their bursts).
double cpuNow() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// The workload with learning off and on, in alternate rounds so that both see the same load
// on the machine. Learning writes to a scratch learned store, emptied first. Keys come back
// to back, and with a pause of 1 ms after each Space as a person's next key would; the store's
// own thread writes the choices to the file meanwhile, on the other processor.
void learningOverhead(const std::vector<TypedCharacter>& characters) {
  std::filesystem::path data = std::filesystem::temp_directory_path() / "numberinput-bench-data";
  for (auto pause : {std::chrono::microseconds(0), std::chrono::microseconds(1000)}) {
    std::filesystem::remove_all(data);
    const ServicePaths paths = ServicePaths::in((data / "numberinput").string());
    BenchEngine off({}, paths);
    BenchEngine on(BenchEngine::Settings{{"learning", "1"}}, paths);
    typeWorkload(off, characters, nullptr);  // warm-up; the store now holds a round of choices
    typeWorkload(on, characters, nullptr);
    std::vector<double> offKeys;
    std::vector<double> onKeys;
    for (int round = 0; round < 5; ++round) {
      typeWorkload(off, characters, &offKeys, pause);
      typeWorkload(on, characters, &onKeys, pause);
    }
    Figures offFigures = summarize(offKeys);
    Figures onFigures = summarize(onKeys);
    std::printf("%s\n", pause.count() ? "a pause of 1 ms after each Space:" : "keys back to back:");
    print("per key, learning off", offFigures, "us");
    print("per key, learning on (every Space recorded)", onFigures, "us");
    std::printf(
        "learning on / off: median %.2fx   p99 %.2fx   mean %.2fx   (%zu entries learned)\n",
        onFigures.median / offFigures.median, onFigures.p99 / offFigures.p99,
        onFigures.mean / offFigures.mean, on.services.learned.size());
    // Where it goes: the first stroke (the key after a choice), the other strokes of a code,
    // and Space (the choice); and what learning adds to each, in absolute terms.
    std::vector<double> byKind[2][3];
    size_t index = 0;
    for (int round = 0; round < 5; ++round) {
      for (const TypedCharacter& c : characters) {
        for (size_t k = 0; k <= c.code.size(); ++k, ++index) {
          int kind = k == 0 ? 0 : k < c.code.size() ? 1 : 2;
          byKind[0][kind].push_back(offKeys[index]);
          byKind[1][kind].push_back(onKeys[index]);
        }
      }
    }
    const char* kinds[] = {"first stroke", "other strokes", "Space"};
    for (int kind = 0; kind < 3; ++kind) {
      Figures figures[2];
      for (int learning = 0; learning < 2; ++learning) {
        std::string name =
            std::string("  ") + kinds[kind] + (learning ? ", learning on" : ", learning off");
        figures[learning] = summarize(byKind[learning][kind]);
        print(name.c_str(), figures[learning], "us");
      }
      std::printf("  %-42s median %+8.2f us   p99 %+8.2f us   mean %+8.2f us\n",
                  (std::string(kinds[kind]) + ", on - off").c_str(),
                  figures[1].median - figures[0].median, figures[1].p99 - figures[0].p99,
                  figures[1].mean - figures[0].mean);
    }
  }
  std::filesystem::remove_all(data);
}

// A full learned store (kMaxEntries entries): opening it (every entry is read into memory),
// a lookup from memory, and how soon another host's choice is seen (the store's thread reads
// the file afresh).
void fullLearnedStore() {
  std::filesystem::path data = std::filesystem::temp_directory_path() / "numberinput-bench-full";
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  std::string file = (data / "learned.db").string();
  {
    LearnedStore filler(file);
    for (size_t i = 0; i < LearnedStore::kMaxEntries; ++i) {
      filler.record("s:c:" + std::to_string(100000 + i / 4), "字" + std::to_string(i % 4));
    }
  }
  std::vector<double> opening;
  for (int round = 0; round < 5; ++round) {
    auto start = Clock::now();
    LearnedStore store(file);
    store.open();
    opening.push_back(since(start) / 1000);
  }
  print("full learned store: opening", summarize(opening), "ms");
  LearnedStore mine(file);
  LearnedStore other(file);
  mine.open();
  std::vector<double> hit;
  std::vector<double> miss;
  for (int round = 0; round < 20000; ++round) {
    std::string key = "s:c:" + std::to_string(100000 + round % 5000);
    auto start = Clock::now();
    mine.chosen(key, 16);
    hit.push_back(since(start));
    key[2] = 'w';
    start = Clock::now();
    mine.chosen(key, 16);
    miss.push_back(since(start));
  }
  print("  chosen(), a list with 4 entries", summarize(hit), "us");
  print("  chosen(), a list with none", summarize(miss), "us");
  other.record("s:c:999999", "另");
  other.flush();
  auto start = Clock::now();
  while (mine.chosen("s:c:999999", 16).empty() && since(start) < 5e6) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::printf("%-44s %8.2f ms (the store's thread reads all afresh)\n",
              "  another host's choice seen after", since(start) / 1000);
  std::filesystem::remove_all(data);
}

// The key that completes a wildcard code, and "." on it (the word lookup), timed.
void wildcard(const std::vector<TypedCharacter>& characters) {
  for (bool words : {false, true}) {
    BenchEngine e;  // its wildcard indexes not built yet
    auto start = Clock::now();
    e.key("6");
    for (int i = 0; i < 4; ++i) e.key("6");
    if (words) {
      e.key("6");
      start = Clock::now();
      e.key(".");
    } else {
      start = Clock::now();
      e.key("6");
    }
    std::printf("%-44s %8.2f ms (a stored list; a table without one builds its index here)\n",
                words ? "666666 words, first time" : "666666 characters, first time",
                since(start) / 1000);
    std::vector<double> samples;
    std::vector<double> cpu;
    for (int round = 0; round < 1000; ++round) {
      e.controller->resetEnteredText();
      for (int i = 0; i < 5; ++i) e.key("6");
      if (words) e.key("6");
      start = Clock::now();
      double cpuStart = cpuNow();
      e.key(words ? "." : "6");
      cpu.push_back(cpuNow() - cpuStart);
      samples.push_back(since(start));
    }
    print(words ? "666666 words (\".\" on it)" : "666666 characters (its last key)",
          summarize(samples), "us");
    print(words ? "  the same, processor time" : "  the same, processor time", summarize(cpu),
          "us");
  }
  // Common characters' codes with one, two or three strokes made wildcards.
  for (int wildcards = 1; wildcards <= 3; ++wildcards) {
    for (bool words : {false, true}) {
      BenchEngine e;
      std::vector<double> samples;
      size_t n = 0;
      for (const TypedCharacter& c : characters) {
        if (c.code.size() < 4) continue;
        std::string code = c.code;
        for (int w = 0; w < wildcards; ++w) code[(n + 2 * w) % code.size()] = '6';
        ++n;
        e.controller->resetEnteredText();
        for (size_t i = 0; i + 1 < code.size(); ++i) e.key(code.substr(i, 1));
        if (words) {
          e.key(code.substr(code.size() - 1));
          auto start = Clock::now();
          e.key(".");
          samples.push_back(since(start));
        } else {
          auto start = Clock::now();
          e.key(code.substr(code.size() - 1));
          samples.push_back(since(start));
        }
      }
      char name[64];
      std::snprintf(name, sizeof name, "common codes, %d wildcard%s, %s", wildcards,
                    wildcards > 1 ? "s" : "", words ? "words" : "characters");
      print(name, summarize(samples), "us");
    }
  }
}

// The workload under callgrind, learning off or on; see the top of this file.
int callgrindWorkload(const std::vector<TypedCharacter>& characters, bool learning, Kind kind,
                      BenchEngine::Settings settings = {}) {
  std::filesystem::path data =
      std::filesystem::temp_directory_path() / "numberinput-bench-callgrind";
  ServicePaths paths = ServicePaths::user();
  if (learning) {
    std::filesystem::remove_all(data);
    paths = ServicePaths::in((data / "numberinput").string());
  }
  const char* words = std::getenv("NUMBERINPUT_BENCH_WORDS");
  std::filesystem::path wordsData =
      std::filesystem::temp_directory_path() / "numberinput-bench-words";
  if (words) {
    std::filesystem::remove_all(wordsData);
    if (!learning) paths.wordsFile = (wordsData / "numberinput" / "words.txt").string();
    paths.wordCacheFile = (wordsData / "cache" / "numberinput" / "words.index").string();
    writeWordList(paths.wordsFile, characters,
                  static_cast<size_t>(std::strtoul(words, nullptr, 10)));
  }
  size_t keys = 0;
  {
    if (learning) settings.push_back({"learning", "1"});
    BenchEngine e(settings, paths);
    e.services.words.waitIdle();
    if (words) {
      auto index = e.services.words.index();
      std::printf("own words %zu\n", index ? index->size() : 0);
    }
    typeWorkload(e, characters, nullptr);  // warm the page cache, the statements, the store
    // The context order's model is in memory by now in a running host (read at activation).
    e.services.followers.waitIdle();
    CALLGRIND_START_INSTRUMENTATION;
    keys = typeWorkload(e, characters, nullptr, std::chrono::microseconds(0), kind);
    CALLGRIND_STOP_INSTRUMENTATION;
  }
  std::printf("keys %zu\n", keys);
  if (learning) std::filesystem::remove_all(data);
  return 0;
}

int run(bool callgrind, bool callgrindLearning, Kind kind, bool learningOnly,
        const BenchEngine::Settings& settings) {
  if (!openTables()) {
    std::fprintf(stderr, "code tables not found in %s\n", resourceDir().c_str());
    return 1;
  }
  std::vector<TypedCharacter> characters = mostFrequentCharacters(3000);
  if (learningOnly) {
    learningOverhead(characters);
    fullLearnedStore();
    return 0;
  }
  if (callgrind || callgrindLearning || !settings.empty()) {
    return callgrindWorkload(characters, callgrindLearning, kind, settings);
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
    // Commit each character's code with associations on: Space, the commit and the association
    // lookup (the code typed beforehand, untimed).
    BenchEngine e(BenchEngine::Settings{{"autoComplete", "1"}});
    std::vector<double> samples;
    for (int round = 0; round < 3; ++round) {
      for (const TypedCharacter& c : characters) {
        e.controller->resetEnteredText();
        for (char digit : c.code) e.key(std::string(1, digit));
        auto start = Clock::now();
        e.key(" ", KeyEvent::kSpace);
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
  learningOverhead(characters);
  fullLearnedStore();
  wildcard(characters);
  return 0;
}

}  // namespace
}  // namespace numberinput::bench

int main(int argc, char** argv) {
  using numberinput::bench::Kind;
  auto is = [&](int i, const char* option) {
    return argc > i && std::strcmp(argv[i], option) == 0;
  };
  bool callgrind = is(1, "--callgrind");
  bool callgrindLearning = is(1, "--callgrind-learning");
  bool learningOnly = is(1, "--learning");
  numberinput::bench::BenchEngine::Settings settings;
  if (is(1, "--callgrind-with")) {
    for (int i = 2; i < argc; ++i) {
      const char* equals = std::strchr(argv[i], '=');
      if (!equals) {
        std::fprintf(stderr, "expected KEY=VALUE, got %s\n", argv[i]);
        return 2;
      }
      settings.push_back({std::string(argv[i], static_cast<size_t>(equals - argv[i])), equals + 1});
    }
    if (settings.empty()) settings.push_back({"none", "0"});  // the workload with no setting
  }
  Kind kind = is(2, "first")   ? Kind::kFirst
              : is(2, "other") ? Kind::kOther
              : is(2, "space") ? Kind::kSpace
                               : Kind::kAll;
  if (argc > 2 && kind == Kind::kAll && settings.empty()) {
    std::fprintf(stderr, "unknown kind of key: %s (first, other or space)\n", argv[2]);
    return 2;
  }
  return numberinput::bench::run(callgrind, callgrindLearning, kind, learningOnly, settings);
}
