// What the settings window does beside the settings, made over the store's objects: the word
// list's editor, the reset of what was learned and the sync. The host that makes a settings
// window hands it these (UserDataActions); each takes the objects it works on from its maker.
#pragma once

#include <functional>
#include <string>

#include "engine/user_words_section.h"
#include "settings/setting_table.h"
#include "settings/user_data.h"
#include "store/database_manager.h"
#include "store/learning/learned_store.h"
#include "store/sync/sync_service.h"
#include "store/user_words/user_words.h"

namespace numberinput {

// Forgets the learned choices and the words made by use; the words made by hand stay.
class StoreLearningReset : public LearningReset {
 public:
  StoreLearningReset(LearnedStore& learned, UserWords& words) : learned_(learned), words_(words) {}
  bool clearLearned() override;

 private:
  LearnedStore& learned_;
  UserWords& words_;
};

// The process's sync as its host holds it.
class StoreSync : public SyncAction {
 public:
  struct Hooks {
    // Starts the sync for a folder (anew for another one, stops it for none).
    std::function<void(const std::string& folder)> configure;
    // The running service; null while sync is off.
    std::function<sync::SyncService*()> service;
  };
  explicit StoreSync(Hooks hooks) : hooks_(std::move(hooks)) {}
  void syncSoon() override;
  void syncNow(const std::string& folder) override;

 private:
  Hooks hooks_;
};

// The three together, for one settings window.
class StoreUserData {
 public:
  // All outlive this.
  StoreUserData(UserWords& words, LearnedStore& learned, const DatabaseManager& tables,
                StoreSync::Hooks sync);
  UserDataActions actions() { return {&words_, &learning_, &sync_}; }

 private:
  UserWordsSection words_;
  StoreLearningReset learning_;
  StoreSync sync_;
};

// The sync of the process-wide service, whose word list reads what a sync wrote at once.
StoreSync::Hooks processSyncHooks(UserWords& words);

}  // namespace numberinput
