// The followers of every context of an edition, held in memory once read: a key of the context
// order then costs a binary search, no statement. The table is read on a thread of its own
// (about 100,000 contexts, 5 MB); until it is there, callers ask the table as before, so that no
// key ever waits for it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "store/table_edition.h"

namespace numberinput::context {

class FollowersModel {
 public:
  // The packed followers of a context key (as the table's row holds them); empty when none.
  std::string_view find(int64_t key) const;
  size_t contexts() const { return rows_.size(); }
  size_t bytes() const { return packed_.size() + rows_.size() * sizeof(Row); }

 private:
  friend class Followers;
  struct Row {
    int64_t key;
    uint32_t offset;
    uint32_t length;
  };
  std::string packed_;     // every row's followers, one after another
  std::vector<Row> rows_;  // by key
};

class Followers {
 public:
  // The host's reader serves all its controllers.
  Followers() = default;
  ~Followers();
  Followers(const Followers&) = delete;
  Followers& operator=(const Followers&) = delete;

  // The model of an edition's table (path) as opened at generation, when read; null while it
  // is not (reading begins then, on the reader's thread) or cannot be (no such table).
  std::shared_ptr<const FollowersModel> model(TableEdition edition, const std::string& path,
                                              uint64_t generation);
  // Returns when no read is under way (tests, benchmarks).
  void waitIdle();

 private:
  struct Edition {
    std::string path;
    uint64_t generation = 0;
    bool asked = false;  // read, being read, or found unreadable, for this path and generation
    std::shared_ptr<const FollowersModel> model;
  };
  void loop();
  static std::shared_ptr<const FollowersModel> read(const std::string& path);

  std::mutex mutex_;  // guards what follows
  std::condition_variable wake_;
  std::condition_variable idle_;
  Edition editions_[3];  // by TableEdition
  std::vector<int> pending_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace numberinput::context
