#include "engine/user_data_actions.h"

#include <string_view>

namespace numberinput {

// The sync reads the folder the settings window writes.
static_assert(std::string_view(sync::kSyncFolderKey) == settings::kSyncFolder);

bool StoreLearningReset::clearLearned() {
  const bool choices = learned_.clear();
  const bool words = UserWords::removeMadeByUse(words_.path());
  return choices && words;
}

void StoreSync::syncSoon() {
  if (sync::SyncService* service = hooks_.service ? hooks_.service() : nullptr) service->syncSoon();
}

void StoreSync::syncNow(const std::string& folder) {
  if (hooks_.configure) hooks_.configure(folder);
  if (sync::SyncService* service = hooks_.service ? hooks_.service() : nullptr)
    service->syncSoon(true);
}

StoreUserData::StoreUserData(UserWords& words, LearnedStore& learned, const DatabaseManager& tables,
                             StoreSync::Hooks sync)
    : words_(words.path(), tables), learning_(learned, words), sync_(std::move(sync)) {}

StoreSync::Hooks processSyncHooks(UserWords& words) {
  return {[&words](const std::string& folder) {
            sync::SyncService::configureShared(folder, [&words] { words.refreshAgain(); });
          },
          [] { return sync::SyncService::shared(); }};
}

}  // namespace numberinput
