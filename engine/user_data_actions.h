// What the settings window does beside the settings, made over the store's objects: the word
// list's editor, the reset of what was learned and the sync. The host that makes a settings
// window hands it these (UserDataActions); each takes the objects it works on from its maker.
#pragma once

#include <string>

#include "engine/services.h"
#include "engine/user_words_section.h"
#include "settings/setting_table.h"
#include "settings/user_data.h"
#include "store/database_manager.h"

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

// The host's sync.
class StoreSync : public SyncAction {
 public:
  explicit StoreSync(sync::SyncSlot& slot) : slot_(slot) {}
  void syncSoon() override;
  void syncNow(const std::string& folder) override;

 private:
  sync::SyncSlot& slot_;
};

// The three together, for one settings window.
class StoreUserData {
 public:
  // Both outlive this.
  StoreUserData(Services& services, const DatabaseManager& tables);
  UserDataActions actions() { return {&words_, &learning_, &sync_}; }

 private:
  UserWordsSection words_;
  StoreLearningReset learning_;
  StoreSync sync_;
};

}  // namespace numberinput
