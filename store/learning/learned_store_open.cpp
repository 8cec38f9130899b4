// The learned store's opening: on its own thread, tried again until the file can be used.
#include <algorithm>

#include "platform/log.h"
#include "store/learning/learned_store.h"

namespace numberinput {

bool LearnedStore::tryOpen() {
  if (!file_.open()) return false;
  // Choices of hosts that ended before they could write them.
  ChoiceJournal::foldOrphans(
      path_,
      [&](const std::string& name, uint32_t generation) {
        return file_.foldedOffset(name, generation);
      },
      [&](const ChoiceJournal::Orphan& orphan) {
        size_t added = 0;
        if (!file_.write(orphan.choices, {{orphan.name, orphan.generation, orphan.end}}, &added)) {
          return false;
        }
        if (faultPoint) faultPoint("folded");
        return true;
      },
      [&](const std::string& name) { file_.forgetJournal(name); });
  entries_ = file_.rows();
  trimIfFull(0);
  refreshIfChanged(true);
  return true;
}

void LearnedStore::retryOpen(bool now) {
  auto time = std::chrono::steady_clock::now();
  if (!now && time < nextTry_) return;
  // Opened for writing at last: what ended hosts left is folded in then too.
  bool opened = file_.isOpen() ? file_.reopenWritable() && tryOpen() : tryOpen();
  if (opened || (file_.isOpen() && !file_.readOnly())) {
    retryDelay_ = kRefreshInterval;
    return;
  }
  // Another process holding it goes soon; anything else is tried again less and less often.
  nextTry_ = time + (file_.busy() ? kRefreshInterval : retryDelay_);
  if (!file_.busy())
    retryDelay_ = std::min<std::chrono::milliseconds>(retryDelay_ * 2, kRetryAtMost);
}

void LearnedStore::openFile() {
  {
    std::unique_lock<std::mutex> db(dbMutex_);
    auto until = std::chrono::steady_clock::now() + kOpenWait;
    // Another process holding the file (a backup, the sqlite3 shell) delays it, no more.
    while (!tryOpen() && file_.busy() && std::chrono::steady_clock::now() < until) {
      db.unlock();
      std::unique_lock<std::mutex> lock(queueMutex_);
      if (wake_.wait_for(lock, kRefreshInterval, [&] { return stopping_; })) break;
      lock.unlock();
      db.lock();
    }
    if (!db.owns_lock()) db.lock();
    if (!file_.isOpen() || file_.readOnly()) {
      nextTry_ = std::chrono::steady_clock::now() + retryDelay_;
      retryDelay_ = std::min<std::chrono::milliseconds>(retryDelay_ * 2, kRetryAtMost);
    }
  }
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    openDone_ = true;
  }
  opened_.notify_all();
}

}  // namespace numberinput
