/*
 * Reads a SQLite table of contexts into one sorted array plus one packed string, so that a lookup
 * is a binary search. A request for a table not yet asked for queues its edition's slot and gets
 * null; a single background thread takes slots in turn, reads without the lock and publishes the
 * result under it. Later requests with the same path and generation get that result, which stays
 * null if the read failed. The mutex guards the slots, the queue and the flags, while a published
 * model is const and shared.
 */
#include "store/context_followers.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "platform/log.h"
#include "store/context_order.h"

namespace numberinput::context {

// The view points into this model's packed_, so the caller must hold the model while using it.
// With rows of 12 and 7 bytes, the second has offset 12 and length 7.
std::string_view FollowersModel::find(int64_t key) const {
  auto found = std::lower_bound(rows_.begin(), rows_.end(), key,
                                [](const Row& row, int64_t k) { return row.key < k; });
  if (found == rows_.end() || found->key != key) return {};
  return std::string_view(packed_).substr(found->offset, found->length);
}

Followers::~Followers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock so that the loop cannot miss it between testing its condition and
    // sleeping. A read under way is finished before the join returns; queued ones are dropped.
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::shared_ptr<const FollowersModel> Followers::model(TableEdition which, const std::string& path,
                                                       uint64_t generation) {
  if (path.empty()) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  const int slot = static_cast<int>(which);
  Edition& edition = editions_[slot];
  // A failed read also leaves asked set, so an unreadable table is not tried again until its path
  // or generation changes.
  if (edition.asked && edition.path == path && edition.generation == generation) {
    return edition.model;
  }
  edition.path = path;
  edition.generation = generation;
  edition.asked = true;
  edition.model.reset();
  pending_.push_back(slot);
  if (!thread_.joinable()) thread_ = std::thread(&Followers::loop, this);
  wake_.notify_all();
  return nullptr;
}

void Followers::waitIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [&] { return !busy_ && pending_.empty(); });
}

void Followers::loop() {
  // Keys come first: the read has the least share of the processor (never none: a lock of
  // SQLite's that it holds must not wait behind the whole machine).
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
    if (stopping_) return;
    const int slot = pending_.front();
    pending_.erase(pending_.begin());
    // Copied, since model() may change the edition once the lock is released.
    const std::string path = editions_[slot].path;
    const uint64_t generation = editions_[slot].generation;
    // Set under the same lock that emptied the queue, so waitIdle never sees the slot as neither
    // pending nor busy.
    busy_ = true;
    lock.unlock();
    std::shared_ptr<const FollowersModel> model = read(path);
    lock.lock();
    busy_ = false;
    // Taken only if the edition still names that table.
    Edition& edition = editions_[slot];
    if (edition.path == path && edition.generation == generation) edition.model = model;
    idle_.notify_all();
  }
}

std::shared_ptr<const FollowersModel> Followers::read(const std::string& path) {
  sqlite3* db = nullptr;
  auto model = std::make_shared<FollowersModel>();
  bool good = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                              nullptr) == SQLITE_OK;
  sqlite3_stmt* statement = nullptr;
  // Sized once: growing buffers of megabytes would copy them and map memory anew while keys
  // are typed (each mapping change makes the typing thread's page faults wait).
  good = good && sqlite3_prepare_v2(db, "SELECT count(*), sum(length(NEXT)) FROM zimb_context", -1,
                                    &statement, nullptr) == SQLITE_OK;
  if (good && sqlite3_step(statement) == SQLITE_ROW) {
    model->rows_.reserve(static_cast<size_t>(sqlite3_column_int64(statement, 0)));
    model->packed_.reserve(static_cast<size_t>(sqlite3_column_int64(statement, 1)));
  }
  sqlite3_finalize(statement);
  statement = nullptr;
  // The rowid order: the keys come sorted.
  good = good && sqlite3_prepare_v2(db, "SELECT ID, NEXT FROM zimb_context ORDER BY ID", -1,
                                    &statement, nullptr) == SQLITE_OK;
  int rc = SQLITE_DONE;
  while (good && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, 1));
    const auto length = static_cast<size_t>(sqlite3_column_bytes(statement, 1));
    // Offsets are 32 bits. Leaving here keeps rc at SQLITE_ROW, so the check below discards the
    // whole model instead of publishing part of it.
    if (model->packed_.size() + length > UINT32_MAX) break;
    model->rows_.push_back({sqlite3_column_int64(statement, 0),
                            static_cast<uint32_t>(model->packed_.size()),
                            static_cast<uint32_t>(length)});
    if (bytes) model->packed_.append(bytes, length);
  }
  good = good && rc == SQLITE_DONE;
  if (!good) NI_LOG("context order: %s not read into memory: %s", path.c_str(), sqlite3_errmsg(db));
  sqlite3_finalize(statement);
  sqlite3_close(db);
  if (!good) return nullptr;
  NI_LOG("context order: %zu contexts of %s in memory (%zu bytes)", model->contexts(), path.c_str(),
         model->bytes());
  return model;
}

}  // namespace numberinput::context
