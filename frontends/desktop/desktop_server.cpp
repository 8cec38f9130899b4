#include "frontends/desktop/desktop_server.h"

#include "engine/number_input_controller.h"
#include "frontends/desktop/context_output.h"
#include "frontends/speech/desktop_speech.h"
#include "platform/log.h"

namespace numberinput::desktop {

DesktopServer::DesktopServer(std::unique_ptr<UserDefaults> defaults,
                             std::unique_ptr<SettingsProgram> settings)
    : Server(kConnectionName, kBundleIdentifier,
             [](Server& server, Client& client) -> std::unique_ptr<InputController> {
               return std::make_unique<NumberInputController>(server, client);
             }),
      defaults_(std::move(defaults)),
      settings_(std::move(settings)) {}

DesktopServer::~DesktopServer() = default;

std::unique_ptr<CandidatePanel> DesktopServer::createCandidatePanel(Client& client, int panelType) {
  auto* output = dynamic_cast<ContextOutput*>(&client);
  if (!output) {
    NI_LOG("createCandidatePanel: not a desktop context, no panel");
    return nullptr;
  }
  return std::make_unique<ListPanel>(*output, panelType);
}

bool DesktopServer::openSettings() {
  if (!settings_) return false;
  settings_->requestShow();
  return settings_->startRequested();
}

std::unique_ptr<SpeechSynthesizer> DesktopServer::createSpeechSynthesizer() {
  return std::make_unique<DesktopSpeech>();
}

}  // namespace numberinput::desktop
