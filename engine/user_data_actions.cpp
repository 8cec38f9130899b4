/*
 * Carries the settings window's requests over to the store and the sync; a sync request is dropped
 * when the slot has no service.
 */
#include "engine/user_data_actions.h"

#include <string_view>

#include "store/learning/forget_learning.h"

namespace numberinput {

// The sync reads the folder the settings window writes.
static_assert(std::string_view(sync::kSyncFolderKey) == settings::kSyncFolder);

bool StoreLearningReset::clearLearned() {
  return forgetLearning(learned_, words_);
}

void StoreSync::syncSoon() {
  if (sync::SyncService* service = slot_.service()) service->syncSoon();
}

// The service is fetched only after configure(), so the request reaches the one the slot holds
// after the change, if any.
void StoreSync::syncNow(const std::string& folder) {
  slot_.configure(folder);
  if (sync::SyncService* service = slot_.service()) service->syncSoon(true);
}

StoreUserData::StoreUserData(Services& services, const DatabaseManager& tables)
    : words_(services.words.path(), tables),
      learning_(services.learned, services.words),
      sync_(services.sync) {}

}  // namespace numberinput
