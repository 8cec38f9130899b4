// When to sync: a thread of its own syncs at start, whenever a file of the sync folder or the
// word list changes (looked at every kPollInterval: a look costs a directory listing and a few
// stat calls), when asked (the user's own new word, "sync now"), publishes this installation's
// learned counts at most every kLearnedInterval, and once more at exit. No key ever waits on
// it; a problem (a missing, read-only, full or hanging folder, a damaged snapshot) is warned of
// once, and the sync is tried again at the next look.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/user_defaults.h"
#include "store/sync/sync_run.h"

namespace numberinput::sync {

// The setting: the folder the sync engine keeps; empty or absent, no sync.
inline constexpr const char* kSyncFolderKey = "syncFolder";
std::string syncFolderSetting(const UserDefaults& defaults);

class SyncService {
 public:
  static constexpr std::chrono::milliseconds kPollInterval{2000};
  static constexpr std::chrono::seconds kLearnedInterval{60};
  // The longest the end of a service waits for its last sync (a folder that hangs).
  static constexpr std::chrono::seconds kExitWait{5};

  // wordsChanged is called on the service's thread after a sync wrote the word list.
  SyncService(SyncPaths paths, std::function<void()> wordsChanged,
              std::chrono::milliseconds pollInterval = kPollInterval);
  // Syncs once more, publishing the learned counts, for at most kExitWait.
  ~SyncService();
  SyncService(const SyncService&) = delete;
  SyncService& operator=(const SyncService&) = delete;

  const SyncPaths& paths() const;
  // Syncs as soon as the thread can (publishLearned: the learned counts too).
  void syncSoon(bool publishLearned = false);
  // Returns once no sync is asked for or running (tests, tools, the "sync now" button).
  void waitIdle();
  // How many syncs ran, and the last one's outcome.
  size_t runs() const;
  SyncOutcome lastOutcome() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// A host's service, following the setting: started for a folder, started anew for another,
// stopped for none (the old one's last sync on a thread of its own, never the caller's).
class SyncSlot {
 public:
  // Each service syncs paths (its folder aside); wordsChanged as for SyncService.
  SyncSlot(SyncPaths paths, std::function<void()> wordsChanged);
  // Stops the service, its last sync included.
  ~SyncSlot();
  SyncSlot(const SyncSlot&) = delete;
  SyncSlot& operator=(const SyncSlot&) = delete;

  void configure(const std::string& folder);
  // Null while sync is off.
  SyncService* service();
  // Ends the service now (a host's exit), its last sync included.
  void stop();

 private:
  // What a service left to end on a thread of its own may still call after this slot (and
  // what wordsChanged reaches) is gone: the call goes through this, cut off at the end.
  struct Callback;
  SyncPaths paths_;
  std::shared_ptr<Callback> wordsChanged_;
  std::mutex mutex_;  // guards service_
  std::unique_ptr<SyncService> service_;
};

}  // namespace numberinput::sync
