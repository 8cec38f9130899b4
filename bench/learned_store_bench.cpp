// The learned file against the keys: the first key of a fresh process whatever the file holds,
// and keys while another process holds the file's write lock.
//
//   learned_store_bench first ROWS [RUNS]   a learned file of ROWS rows written by hand, then
//     RUNS fresh processes (default 5): each times its first key with learning on, and how
//     long after it the file was read; median and slowest, and the file's size after.
//   learned_store_bench locked [COMMITS]    COMMITS commits of "2512 " (default 8230) while
//     another connection holds the write lock: the whole run, the slowest key, and the choices
//     in the file once the lock went and the host ended.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "store/learning/learned_store.h"

namespace numberinput::bench {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// As a user's file may be: written by another version, or by hand.
bool writeRows(const std::string& file, long rows) {
  fs::create_directories(fs::path(file).parent_path());
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return false;
  bool ok = sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL; CREATE TABLE learned(key TEXT NOT NULL, text "
                         "TEXT NOT NULL, count INTEGER NOT NULL, last INTEGER NOT NULL, "
                         "PRIMARY KEY(key, text)) WITHOUT ROWID; BEGIN",
                         nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* insert = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "INSERT INTO learned VALUES (?1, '字', ?2, ?3)", -1, &insert,
                                nullptr) == SQLITE_OK;
  for (long i = 0; ok && i < rows; ++i) {
    std::string key = "s:c:" + std::to_string(100000 + i);
    sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 2, 1 + i % 7);
    sqlite3_bind_int64(insert, 3, i);
    ok = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

int firstKey(long rows, int runs) {
  std::string data = fs::temp_directory_path() / ("numberinput-bench-" + std::to_string(getpid()));
  const ServicePaths paths = ServicePaths::in(data + "/numberinput");
  std::string file = paths.learnedFile;
  std::vector<double> keys, reads;
  for (int run = 0; run < runs; ++run) {
    fs::remove_all(data);
    if (!writeRows(file, rows)) {
      std::fprintf(stderr, "cannot write %s\n", file.c_str());
      return 1;
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return 1;
    pid_t child = fork();
    if (child == 0) {
      // A fresh process: the host has started, the tables are open, no key yet.
      if (!openTables()) _exit(1);
      BenchEngine engine(BenchEngine::Settings{{"learning", "1"}}, paths);
      auto start = Clock::now();
      engine.key("2");
      double figures[2] = {msSince(start), 0};
      start = Clock::now();
      engine.services.learned.waitOpen();
      figures[1] = msSince(start);
      if (write(pipeFds[1], figures, sizeof figures) != sizeof figures) _exit(1);
      _exit(0);
    }
    close(pipeFds[1]);
    double figures[2] = {0, 0};
    bool got = read(pipeFds[0], figures, sizeof figures) == sizeof figures;
    close(pipeFds[0]);
    waitpid(child, nullptr, 0);
    if (!got) return 1;
    keys.push_back(figures[0]);
    reads.push_back(figures[1]);
  }
  std::sort(keys.begin(), keys.end());
  std::sort(reads.begin(), reads.end());
  std::error_code error;
  std::printf(
      "%ld rows: first key median %.2f ms, slowest %.2f ms; file read %.1f ms after it "
      "(median); file %.1f MB after the last run\n",
      rows, keys[keys.size() / 2], keys.back(), reads[reads.size() / 2],
      static_cast<double>(fs::file_size(file, error)) / 1e6);
  fs::remove_all(data);
  return 0;
}

int locked(int commits) {
  std::string data = fs::temp_directory_path() / ("numberinput-bench-" + std::to_string(getpid()));
  fs::remove_all(data);
  const ServicePaths paths = ServicePaths::in(data + "/numberinput");
  if (!openTables()) return 1;
  std::string file = paths.learnedFile;
  double slowest = 0;
  double total = 0;
  {
    BenchEngine engine(BenchEngine::Settings{{"learning", "1"}}, paths);
    engine.key("2");
    engine.key(" ", KeyEvent::kSpace);
    engine.services.learned.waitOpen();
    engine.services.learned.flush();
    sqlite3* holder = nullptr;
    sqlite3_open(file.c_str(), &holder);
    if (sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
    auto run = Clock::now();
    for (int i = 0; i < commits; ++i) {
      for (const char* key : {"2", "5", "1", "2", " "}) {
        auto start = Clock::now();
        engine.key(key, *key == ' ' ? KeyEvent::kSpace : KeyEvent::kOther);
        slowest = std::max(slowest, msSince(start));
      }
    }
    total = msSince(run);
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
  }  // the host ends: what waits is written
  int64_t inFile = 0;
  {
    LearnedStore next(file);
    next.open();
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* sum = nullptr;
    sqlite3_prepare_v2(db, "SELECT total(count) FROM learned", -1, &sum, nullptr);
    if (sqlite3_step(sum) == SQLITE_ROW) inFile = sqlite3_column_int64(sum, 0);
    sqlite3_finalize(sum);
    sqlite3_close(db);
  }
  std::printf(
      "%d commits of \"2512 \" under another process's write lock: %.0f ms in all, slowest key "
      "%.2f ms; choices in the file afterwards: %lld of %d\n",
      commits, total, slowest, static_cast<long long>(inFile), commits + 1);
  fs::remove_all(data);
  return 0;
}

}  // namespace
}  // namespace numberinput::bench

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "first" && argc > 2) {
    return numberinput::bench::firstKey(std::atol(argv[2]), argc > 3 ? std::atoi(argv[3]) : 5);
  }
  if (mode == "locked") {
    return numberinput::bench::locked(argc > 2 ? std::atoi(argv[2]) : 8230);
  }
  std::fprintf(stderr, "usage: learned_store_bench first ROWS [RUNS] | locked [COMMITS]\n");
  return 2;
}
