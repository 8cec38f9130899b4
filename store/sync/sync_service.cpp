/*
 * Each service has one detached thread, which wakes on a request, at the poll interval or at the
 * end, and syncs when asked or when the files' stamps differ from those taken after the last sync.
 * Callers set flags under a mutex and can wait on a condition variable for the result. The thread
 * shares ownership of the state, so a service can go away while its sync still hangs. The slot
 * swaps services as the folder setting changes.
 */
#include "store/sync/sync_service.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "store/sync/sync_files.h"
#include "store/user_words/user_words.h"

namespace numberinput::sync {
namespace {

// What tells one state of the folder and the word list from another without reading them.
std::string lookStamp(const SyncPaths& paths) {
  std::string stamp =
      UserWords::fileStamp(paths.wordsFile) + "|" + UserWords::fileStamp(paths.folder);
  std::vector<std::string> names;
  const std::string folder = snapshotFolder(paths.folder);
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
  }
  // The order of readdir is not fixed: unsorted, an unchanged folder could give another stamp and
  // start a sync.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (classify(name).kind == FileRole::Kind::kOther) continue;
    stamp += "|" + name + "=" + UserWords::fileStamp(folder + "/" + name);
  }
  return stamp;
}

// In WAL mode SQLite's new commits go to the -wal file first, so the main file alone may look
// unchanged.
std::string learnedStamp(const SyncPaths& paths) {
  return UserWords::fileStamp(paths.learnedFile) + UserWords::fileStamp(paths.learnedFile + "-wal");
}

}  // namespace

std::string syncFolderSetting(const UserDefaults& defaults) {
  return defaults.stringForKey(kSyncFolderKey).value_or("");
}

struct SyncService::State {
  SyncPaths paths;
  std::function<void()> wordsChanged;
  std::chrono::milliseconds poll;

  mutable std::mutex mutex;  // guards what follows
  std::condition_variable wake;
  std::condition_variable idle;
  bool wanted = true;  // the sync at start
  bool publishWanted = true;
  bool busy = false;
  bool stopping = false;
  bool finished = false;
  size_t runs = 0;
  SyncOutcome last;

  // The thread's alone.
  std::set<std::string> warned;
  std::string seen;
  std::string learnedSeen;
  std::chrono::steady_clock::time_point published;

  void run(bool publish) {
    SyncOutcome outcome = syncOnce(paths, publish);
    // A problem's text is logged once, until a sync without problems clears the set and makes it
    // news again.
    if (outcome.problems.empty()) warned.clear();
    for (const std::string& problem : outcome.problems) {
      if (warned.insert(problem).second) NI_WARN("sync: %s", problem.c_str());
    }
    if (outcome.wordsChanged && wordsChanged) wordsChanged();
    // Taken after the sync, so that the files it just wrote do not count as a change at the next
    // look.
    seen = lookStamp(paths);
    if (publish) {
      learnedSeen = learnedStamp(paths);
      published = std::chrono::steady_clock::now();
    }
    std::lock_guard<std::mutex> lock(mutex);
    ++runs;
    last = std::move(outcome);
  }

  void loop() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wake.wait_for(lock, poll, [&] { return stopping || wanted; });
      bool stop = stopping;
      bool publish = publishWanted || stop;
      bool want = wanted || stop;
      // Cleared under the lock before the work begins: a syncSoon during the run sets wanted
      // again, and the next wait returns at once.
      wanted = publishWanted = false;
      busy = true;
      lock.unlock();
      if (!want) {
        // A look: the folder or the list changed, or the learned counts are due.
        want = lookStamp(paths) != seen;
        if (std::chrono::steady_clock::now() - published >= kLearnedInterval &&
            learnedStamp(paths) != learnedSeen) {
          want = publish = true;
        }
      }
      if (want) run(publish);
      lock.lock();
      busy = false;
      idle.notify_all();
      // stop is the value read before the run. A stop that arrives during a run gets one more
      // pass, which publishes the learned counts, before finished is set.
      if (stop) {
        finished = true;
        idle.notify_all();
        return;
      }
    }
  }
};

SyncService::SyncService(SyncPaths paths, std::function<void()> wordsChanged,
                         std::chrono::milliseconds pollInterval)
    : state_(std::make_shared<State>()) {
  state_->paths = std::move(paths);
  state_->wordsChanged = std::move(wordsChanged);
  state_->poll = pollInterval;
  std::shared_ptr<State> state = state_;
  std::thread([state] { state->loop(); }).detach();
}

SyncService::~SyncService() {
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->stopping = true;
  state_->wake.notify_all();
  // The thread holds the state: should the folder hang, it ends on its own once it returns.
  if (!state_->idle.wait_for(lock, kExitWait, [&] { return state_->finished; }))
    NI_WARN("sync: the sync folder %s did not answer; the last sync is left unfinished",
            state_->paths.folder.c_str());
  state_->wordsChanged = nullptr;
}

const SyncPaths& SyncService::paths() const {
  return state_->paths;
}

void SyncService::syncSoon(bool publishLearned) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->wanted = true;
  // An earlier request to publish is kept when a later one does not ask for it.
  state_->publishWanted = state_->publishWanted || publishLearned;
  state_->wake.notify_all();
}

// A look counts as busy too. Must not be called from wordsChanged: that runs with busy set, on the
// very thread that would clear it, so the wait would not end.
void SyncService::waitIdle() {
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->idle.wait(lock, [&] { return state_->finished || (!state_->busy && !state_->wanted); });
}

size_t SyncService::runs() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->runs;
}

SyncOutcome SyncService::lastOutcome() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->last;
}

// The mutex makes the slot's destructor wait for a running call before it empties the function. A
// call must therefore not destroy its own slot.
struct SyncSlot::Callback {
  std::mutex mutex;  // held while the call runs
  std::function<void()> call;

  void operator()() {
    std::lock_guard<std::mutex> lock(mutex);
    if (call) call();
  }
};

SyncSlot::SyncSlot(SyncPaths paths, std::function<void()> wordsChanged)
    : paths_(std::move(paths)), wordsChanged_(std::make_shared<Callback>()) {
  wordsChanged_->call = std::move(wordsChanged);
}

SyncSlot::~SyncSlot() {
  stop();
  std::lock_guard<std::mutex> lock(wordsChanged_->mutex);
  wordsChanged_->call = nullptr;
}

void SyncSlot::configure(const std::string& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (service_ && service_->paths().folder == folder) return;
  // The folder changed (an activation saw the setting): the old service's last sync must not
  // hold the caller, which may be about to take keys.
  if (service_) std::thread([old = std::shared_ptr<SyncService>(std::move(service_))] {}).detach();
  if (folder.empty()) return;
  NI_LOG("sync: through %s", folder.c_str());
  SyncPaths paths = paths_;
  paths.folder = folder;
  // The old service may still be in its last sync on another thread; the two take turns through
  // the lock in syncOnce.
  service_ = std::make_unique<SyncService>(std::move(paths),
                                           [callback = wordsChanged_] { (*callback)(); });
}

// The pointer is good only until configure or stop takes the service away.
SyncService* SyncSlot::service() {
  std::lock_guard<std::mutex> lock(mutex_);
  return service_.get();
}

void SyncSlot::stop() {
  // Declared outside the block, so that the service, which may wait up to 5 seconds for its last
  // sync, is destroyed after mutex_ is released.
  std::unique_ptr<SyncService> stopped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped = std::move(service_);
  }
}

}  // namespace numberinput::sync
