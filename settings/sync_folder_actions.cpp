// The settings window's sync folder: a path kept in the defaults beside the settings' table,
// read by every host at its next activation.
#include "platform/log.h"
#include "platform/translation.h"
#include "settings/settings_window_controller.h"
#include "store/sync/sync_service.h"

namespace numberinput {
namespace {

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

}  // namespace

void SettingsWindowController::syncSoonAfterEdit(const WordEdit& edit) {
  if (edit.status != WordEdit::Status::kDone) return;
  if (sync::SyncService* service = sync_ ? sync_->service() : nullptr) service->syncSoon();
}

void SettingsWindowController::showSyncFolder() {
  Window* shown = isWindowLoaded() ? window() : nullptr;
  if (TextInput* entry = shown ? shown->textInputWithTag(kSyncFolderTag) : nullptr)
    entry->setStringValue(sync::syncFolderSetting(defaults_));
}

void SettingsWindowController::setSyncFolder() {
  Window* shown = isWindowLoaded() ? window() : nullptr;
  TextInput* entry = shown ? shown->textInputWithTag(kSyncFolderTag) : nullptr;
  if (!entry) return;
  const std::string folder = trimmed(entry->stringValue());
  if (!folder.empty() && folder.front() != '/') {
    shown->tell(std::string(tr(kSyncFolderNotAbsolute)) + " " + folder);
    return;
  }
  entry->setStringValue(folder);
  if (sync::syncFolderSetting(defaults_) == folder) return;
  defaults_.setObject(folder, sync::kSyncFolderKey);
  defaults_.synchronize();
  NI_LOG("sync folder set");
}

void SettingsWindowController::chooseSyncFolder() {
  Window* shown = isWindowLoaded() ? window() : nullptr;
  if (!shown) return;
  shown->chooseFolder(
      tr(kSyncFolderTitle), sync::syncFolderSetting(defaults_), [this](const std::string& folder) {
        Window* asked = isWindowLoaded() ? window() : nullptr;
        TextInput* entry = asked ? asked->textInputWithTag(kSyncFolderTag) : nullptr;
        if (!entry) return;
        entry->setStringValue(folder);
        setSyncFolder();
      });
}

void SettingsWindowController::syncNow() {
  setSyncFolder();
  const std::string folder = sync::syncFolderSetting(defaults_);
  if (folder.empty() || !sync_) return;
  // This process's sync (the host's, or the settings program's own while it runs): the sync
  // runs on its thread, and what it writes into the list the window shows when it is read.
  sync_->configure(folder);
  if (sync::SyncService* service = sync_->service()) service->syncSoon(true);
}

}  // namespace numberinput
