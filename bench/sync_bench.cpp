// The sync folder: a merge of three installations' snapshots (10,000 words, 100,000 learned
// entries) into a fourth, the first time (everything new) and again (nothing new), off the
// typing thread as the hosts run it; and what a key costs with sync on against off.
// Usage: sync_bench [rounds]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/utf8.h"
#include "store/learning/learned_store.h"
#include "store/sync/sync_files.h"
#include "store/sync/sync_run.h"
#include "store/sync/sync_service.h"
#include "store/user_words/user_words.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace numberinput;

namespace {

constexpr size_t kWords = 10000;
constexpr size_t kLearned = 100000;
const char* const kPeers[] = {"a000000000000001", "b000000000000002", "c000000000000003"};

double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// A character of the common block (three bytes of UTF-8).
std::string cjk(uint32_t n) {
  return utf8::encode(0x4E00 + n % 20000);
}

// Three snapshots that each carry every word (as they do once the installations met), and
// learned counts of which each installation holds a share, overlapping.
void writePeers(const fs::path& folder) {
  fs::create_directories(folder / "numberinput");
  for (size_t p = 0; p < 3; ++p) {
    sync::WordsSnapshot words{kPeers[p], {}};
    for (uint32_t i = 0; i < kWords; ++i) {
      const std::string word = cjk(i) + cjk(i / 7 + 3) + (i % 3 ? cjk(i * 13 + 5) : "");
      words.words[word] = sync::WordState{true, 1000 + i, kPeers[i % 3], "", false};
    }
    sync::LearnedSnapshot learned{kPeers[p], {}};
    for (uint32_t i = 0; i < kLearned; ++i) {
      if ((i + p) % 3 == 0) continue;  // two of the three choose each entry
      learned.counts[{"s|" + std::to_string(10000 + i / 9), cjk(i)}] =
          sync::LearnedCount{static_cast<int64_t>(1 + i % 5), 1000 + i};
    }
    std::ofstream(folder / "numberinput" / sync::wordsFileName(kPeers[p]))
        << sync::formatWords(words);
    std::ofstream(folder / "numberinput" / sync::learnedFileName(kPeers[p]))
        << sync::formatLearned(learned);
  }
}

sync::SyncPaths installation(const fs::path& root, const fs::path& folder) {
  sync::SyncPaths paths;
  paths.folder = folder.string();
  paths.dataFolder = (root / "numberinput").string();
  fs::create_directories(paths.dataFolder);
  paths.wordsFile = paths.dataFolder + "/words.txt";
  paths.learnedFile = paths.dataFolder + "/learned.db";
  LearnedStore store(paths.learnedFile);
  store.open();
  return paths;
}

// Nanoseconds per key of a round of typing the most frequent characters.
double keyRound(bench::BenchEngine& engine, const std::vector<bench::TypedCharacter>& typed) {
  size_t keys = 0;
  auto start = Clock::now();
  for (const auto& character : typed) {
    for (char digit : character.code) {
      engine.key(std::string(1, digit));
      ++keys;
    }
    engine.key(" ", KeyEvent::kSpace);
    ++keys;
  }
  return seconds(Clock::now() - start) * 1e9 / static_cast<double>(keys);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const fs::path root =
      fs::temp_directory_path() / ("numberinput-sync-bench-" + std::to_string(::getpid()));
  fs::create_directories(root);
  const fs::path folder = root / "Sync";
  writePeers(folder);

  double bestFirst = 1e9, bestAgain = 1e9;
  size_t grown = 0, taken = 0;
  for (int round = 0; round < rounds; ++round) {
    sync::SyncPaths paths = installation(root / ("d" + std::to_string(round)), folder);
    auto start = Clock::now();
    sync::SyncOutcome first = sync::syncOnce(paths, true);
    bestFirst = std::min(bestFirst, seconds(Clock::now() - start));
    start = Clock::now();
    sync::syncOnce(paths, true);
    bestAgain = std::min(bestAgain, seconds(Clock::now() - start));
    grown = first.learnedGrown;
    taken = first.wordsTaken;
    // Its own snapshot would be a fourth: only the three peers are merged each round.
    fs::remove(folder / "numberinput" /
               sync::wordsFileName(sync::installationId(paths.dataFolder, nullptr)));
    fs::remove(folder / "numberinput" /
               sync::learnedFileName(sync::installationId(paths.dataFolder, nullptr)));
  }
  std::printf(
      "merge of 3 installations' snapshots: %zu words (each snapshot carries all), "
      "%zu learned entries (each held by two of the three):\n",
      kWords, kLearned);
  std::printf(
      "  first sync (everything new): %.3f s (best of %d), %zu word states, "
      "%zu counts grew\n",
      bestFirst, rounds, taken, grown);
  std::printf("  sync again (nothing new):    %.3f s\n", bestAgain);

  // Keys with sync off and on (the host's service on the same folder), alternating rounds.
  ServicePaths paths = ServicePaths::in((root / "typing" / "numberinput").string());
  paths.wordCacheFile = (root / "cache" / "numberinput" / "words.index").string();
  if (!bench::openTables()) {
    std::printf("no code tables in %s: the key figures are skipped\n",
                bench::resourceDir().c_str());
    fs::remove_all(root);
    return 0;
  }
  std::vector<bench::TypedCharacter> typed = bench::mostFrequentCharacters(2000);
  bench::BenchEngine off({}, paths);
  bench::BenchEngine on({{"syncFolder", folder.string()}}, paths);
  if (sync::SyncService* service = on.services.sync.service()) service->waitIdle();
  off.services.words.waitIdle();
  on.services.words.waitIdle();
  std::vector<double> offKeys, onKeys;
  for (int round = 0; round < 2 * rounds + 1; ++round) {
    offKeys.push_back(keyRound(off, typed));
    onKeys.push_back(keyRound(on, typed));
  }
  std::sort(offKeys.begin(), offKeys.end());
  std::sort(onKeys.begin(), onKeys.end());
  std::printf("a key (median of %zu rounds of %zu characters): sync off %.0f ns, sync on %.0f ns\n",
              offKeys.size(), typed.size(), offKeys[offKeys.size() / 2], onKeys[onKeys.size() / 2]);
  on.services.sync.stop();
  fs::remove_all(root);
  return 0;
}
