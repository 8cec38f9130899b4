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
  if (sync::SyncService* service = slot_.service()) service->syncSoon();
}

void StoreSync::syncNow(const std::string& folder) {
  slot_.configure(folder);
  if (sync::SyncService* service = slot_.service()) service->syncSoon(true);
}

StoreUserData::StoreUserData(Services& services, const DatabaseManager& tables)
    : words_(services.words.path(), tables),
      learning_(services.learned, services.words),
      sync_(services.sync) {}

}  // namespace numberinput
