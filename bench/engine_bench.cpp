// Per-operation costs of the engine on the real code tables (Google Benchmark).
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

namespace numberinput::bench {
namespace {

// Built on the first call and then shared by the benchmarks that type common characters. They call
// it before their timing loop, so the table query is not in their figures.
const std::vector<TypedCharacter>& common() {
  static const std::vector<TypedCharacter> characters = mostFrequentCharacters(3000);
  return characters;
}

// One digit per iteration: the codes of common characters typed key by key.
void typeDigits(benchmark::State& state, bool words) {
  // c is the character and d the digit within its code. For a code "2512" the reset comes before
  // the "2" only; after the last "2" d reaches 4, wraps to 0 and c moves on.
  BenchEngine e;
  const auto& characters = common();
  size_t c = 0;
  size_t d = 0;
  for (auto _ : state) {
    const std::string& code = characters[c].code;
    if (d == 0) {
      state.PauseTiming();
      e.controller->resetEnteredText();
      if (words) e.key(".");
      state.ResumeTiming();
    }
    e.key(code.substr(d, 1));
    if (++d == code.size()) {
      d = 0;
      c = (c + 1) % characters.size();
    }
  }
}

void BM_DigitCodeMode(benchmark::State& state) {
  typeDigits(state, false);
}
void BM_DigitWordMode(benchmark::State& state) {
  typeDigits(state, true);
}

void BM_PageKey(benchmark::State& state) {
  BenchEngine e;
  e.key("1");  // a long list
  bool forward = true;
  for (auto _ : state) {
    // Walks back and forth: with three pages, 0, 1, 2, 1, 0. With a single page both tests hold
    // and the second wins, so "=" is sent.
    if (e.controller->pageNumber() + 1 >= e.controller->maxPage()) forward = false;
    if (e.controller->pageNumber() == 0) forward = true;
    e.key(forward ? "=" : "-");
  }
}

void BM_Commit(benchmark::State& state) {
  BenchEngine e;
  for (auto _ : state) {
    // The two digits are set up untimed, so the figure is for Space alone.
    state.PauseTiming();
    e.key("2");
    e.key("5");
    state.ResumeTiming();
    e.key(" ", KeyEvent::kSpace);
  }
}

// Space on a typed code: the commit, and the association lookup of what was committed.
void BM_CommitWithAssociations(benchmark::State& state) {
  BenchEngine e(BenchEngine::Settings{{"autoComplete", "1"}});
  const auto& characters = common();
  size_t c = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Clears what the previous Space left, so that each code starts from the same state.
    e.controller->resetEnteredText();
    for (char digit : characters[c].code) e.key(std::string(1, digit));
    state.ResumeTiming();
    e.key(" ", KeyEvent::kSpace);
    c = (c + 1) % characters.size();
  }
}

void BM_DividePage(benchmark::State& state) {
  BenchEngine e(BenchEngine::Settings{{"switchHorizontal", "横排"}});
  std::vector<std::string> list;
  const char* words[] = {"中", "中国", "中华人民", "中华人民共和国"};
  // 75 each of entries one, two, four and seven characters long, so widths vary within a page.
  for (size_t i = 0; i < 300; ++i) list.push_back(words[i % 4]);
  for (auto _ : state) benchmark::DoNotOptimize(e.controller->dividePage(list));
}

void BM_OpenTables(benchmark::State& state) {
  // main has already opened the tables, so this times opening them again, not a process's first
  // open.
  for (auto _ : state) benchmark::DoNotOptimize(openTables());
}

BENCHMARK(BM_DigitCodeMode);
BENCHMARK(BM_DigitWordMode);
BENCHMARK(BM_PageKey);
BENCHMARK(BM_Commit);
BENCHMARK(BM_CommitWithAssociations);
BENCHMARK(BM_DividePage);
BENCHMARK(BM_OpenTables)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace numberinput::bench

int main(int argc, char** argv) {
  // Must come before the benchmarks run: their engines and common() read these tables.
  if (!numberinput::bench::openTables()) {
    std::fprintf(stderr, "code tables not found in %s\n",
                 numberinput::bench::resourceDir().c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
