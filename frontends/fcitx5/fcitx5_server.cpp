/*
 * Supplies the concrete objects behind the platform's Server interface: engine controllers through
 * the factory handed to the base, candidate panels tied to one context's output, and desktop
 * speech.
 */
#include "frontends/fcitx5/fcitx5_server.h"

#include "engine/number_input_controller.h"
#include "frontends/fcitx5/context_output.h"
#include "frontends/speech/desktop_speech.h"
#include "platform/log.h"

namespace numberinput::fcitx5 {

// The base is built before defaults_ and settings_ are filled, so the factory must not run during
// its construction if a controller needs either.
Fcitx5Server::Fcitx5Server(std::unique_ptr<UserDefaults> defaults,
                           std::unique_ptr<SettingsProgram> settings)
    : Server(kConnectionName, kBundleIdentifier,
             [](Server& server, Client& client) -> std::unique_ptr<InputController> {
               return std::make_unique<NumberInputController>(server, client);
             }),
      defaults_(std::move(defaults)),
      settings_(std::move(settings)) {}

Fcitx5Server::~Fcitx5Server() = default;

std::unique_ptr<CandidatePanel> Fcitx5Server::createCandidatePanel(Client& client, int panelType) {
  // Server passes a plain Client; the cast finds the context's output, and any other client gets
  // null.
  auto* output = dynamic_cast<ContextOutput*>(&client);
  if (!output) {
    NI_LOG("createCandidatePanel: not a Fcitx5 context, no panel");
    return nullptr;
  }
  return std::make_unique<CandidateListPanel>(*output, panelType);
}

std::unique_ptr<SpeechSynthesizer> Fcitx5Server::createSpeechSynthesizer() {
  return std::make_unique<DesktopSpeech>();
}

}  // namespace numberinput::fcitx5
