// Looking at the learned file and its journals from outside, as another process would, and
// holding its lock as another host or tool does: for the learning suites.
#pragma once

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/main_loop_support.h"

namespace numberinput::testing {

// The count of an entry in the file as another connection reads it; 0 when absent.
inline int64_t countInFile(const std::string& file, const std::string& key,
                           const std::string& text) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  int64_t count = -1;
  if (sqlite3_prepare_v2(db, "SELECT count FROM learned WHERE key = ?1 AND text = ?2", -1,
                         &statement, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, text.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(statement);
    count = rc == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : rc == SQLITE_DONE ? 0 : -1;
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return count;
}

// The choice journals beside the learned file (a live host's, or ones left behind).
inline std::vector<std::filesystem::path> journals(const std::string& file) {
  std::vector<std::filesystem::path> found;
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().filename().string().rfind("learned.db.choices.", 0) == 0) {
      found.push_back(entry.path());
    }
  }
  return found;
}

// A child process that runs body and is then killed (or ends, when body returns normally
// and kill is false); waits for it.
template <typename Body>
void inChild(Body body, bool kill = true) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    body();
    if (kill) raise(SIGKILL);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (kill) {
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  } else {
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

// Entries in the file as another connection reads it.
inline int64_t entriesInFile(const std::string& file, const std::string& key) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  int64_t count = -1;
  if (sqlite3_prepare_v2(db, "SELECT count(*) FROM learned WHERE key = ?1", -1, &statement,
                         nullptr) == SQLITE_OK) {
    sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(statement) == SQLITE_ROW) count = sqlite3_column_int64(statement, 0);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return count;
}

// Holds the file's write lock for a while, as another host writing would: the store's writer
// waits for it.
class WriteLock {
 public:
  explicit WriteLock(const std::string& file) {
    sqlite3_open(file.c_str(), &db_);
    locked_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    release_ = std::thread([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    });
  }
  ~WriteLock() {
    release_.join();
    sqlite3_close(db_);
  }
  bool locked() const { return locked_; }

 private:
  sqlite3* db_ = nullptr;
  bool locked_ = false;
  std::thread release_;
};

// Holds the file's write lock until released, as a stopped host in the middle of a write, a
// backup or the sqlite3 shell does. Exclusive: not even a reader gets in.
class HeldLock {
 public:
  explicit HeldLock(const std::string& file, bool exclusive = false) {
    sqlite3_open(file.c_str(), &db_);
    if (exclusive) sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    locked_ = sqlite3_exec(db_,
                           exclusive ? "BEGIN EXCLUSIVE; CREATE TABLE IF NOT EXISTS held(x);"
                                     : "BEGIN IMMEDIATE",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~HeldLock() { release(); }
  bool locked() const { return locked_; }
  void release() {
    if (!db_) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
  bool locked_ = false;
};

}  // namespace numberinput::testing
