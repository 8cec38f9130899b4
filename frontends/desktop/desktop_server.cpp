/*
 * Gives each controller it makes the same services, and turns changes of the watched files into a
 * raised counter for the defaults or a new read of the word list. watchedFilesChanged() does
 * nothing until watchFiles() has made the watch. Opening the settings asks for the window and
 * starts the program in one call.
 */
#include "frontends/desktop/desktop_server.h"

#include "engine/number_input_controller.h"
#include "frontends/desktop/context_output.h"
#include "frontends/speech/desktop_speech.h"
#include "platform/log.h"
#include "store/database_manager.h"
#include "store/user_words/user_words.h"

namespace numberinput::desktop {

DesktopServer::DesktopServer(std::unique_ptr<UserDefaults> defaults,
                             std::unique_ptr<SettingsProgram> settings, const ServicePaths& paths)
    : Server(kConnectionName, kBundleIdentifier,
             [this](Server& server, Client& client) -> std::unique_ptr<InputController> {
               // services_ is not built yet when the base class receives this lambda. It is
               // reached through this, so the lambda may run only once construction is done.
               return std::make_unique<NumberInputController>(server, client, services_);
             }),
      defaults_(std::move(defaults)),
      settings_(std::move(settings)),
      services_(paths) {}

DesktopServer::~DesktopServer() = default;

std::unique_ptr<CandidatePanel> DesktopServer::createCandidatePanel(Client& client, int panelType) {
  auto* output = dynamic_cast<ContextOutput*>(&client);
  if (!output) {
    NI_LOG("createCandidatePanel: not a desktop context, no panel");
    return nullptr;
  }
  return std::make_unique<ListPanel>(*output, panelType);
}

void DesktopServer::watchFiles(const std::string& defaultsPath, const std::string& wordsPath) {
  // The order matters: watchedFilesChanged() reads index 0 as the defaults and index 1 as the word
  // list.
  watch_ = std::make_unique<FileWatch>(std::vector<std::string>{defaultsPath, wordsPath});
  if (watch_->descriptor() < 0) {
    NI_LOG("files not watched: changes reach a field at its next focus-in");
  }
}

void DesktopServer::watchedFilesChanged() {
  if (!watch_) return;
  const std::vector<bool> changed = watch_->takeChanges();
  if (changed[0]) defaultsChanged();
  if (changed[1]) {
    NI_LOG("word list changed: read again");
    DatabaseManager& tables = DatabaseManager::getInstance();
    services_.words.refreshSoon(tables.tablePath(true), tables.tablePath(false));
  }
}

bool DesktopServer::openSettings() {
  if (!settings_) return false;
  // Without this request startRequested() would return true and start nothing.
  settings_->requestShow();
  return settings_->startRequested();
}

std::unique_ptr<SpeechSynthesizer> DesktopServer::createSpeechSynthesizer() {
  return std::make_unique<DesktopSpeech>();
}

}  // namespace numberinput::desktop
