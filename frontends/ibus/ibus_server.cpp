/*
 * Supplies the IBus parts of the server: the base class gets a function that makes a
 * NumberInputController for a client, and the overrides make the lookup-table panel and the speech
 * output.
 */
#include "frontends/ibus/ibus_server.h"

#include "engine/number_input_controller.h"
#include "frontends/ibus/context_output.h"
#include "frontends/speech/desktop_speech.h"
#include "platform/log.h"

namespace numberinput::ibus {

IbusServer::IbusServer(std::unique_ptr<UserDefaults> defaults,
                       std::unique_ptr<WindowSystem> windowSystem)
    : Server(kConnectionName, kBundleIdentifier,
             [](Server& server, Client& client) -> std::unique_ptr<InputController> {
               return std::make_unique<NumberInputController>(server, client);
             }),
      defaults_(std::move(defaults)),
      windowSystem_(std::move(windowSystem)) {}

IbusServer::~IbusServer() = default;

std::unique_ptr<CandidatePanel> IbusServer::createCandidatePanel(Client& client, int panelType) {
  // The panel needs the IBus output behind the client, so any other kind of client gets null,
  // which callers must expect.
  auto* output = dynamic_cast<ContextOutput*>(&client);
  if (!output) {
    NI_LOG("createCandidatePanel: not an IBus context, no panel");
    return nullptr;
  }
  return std::make_unique<LookupTablePanel>(*output, panelType);
}

std::unique_ptr<SpeechSynthesizer> IbusServer::createSpeechSynthesizer() {
  return std::make_unique<DesktopSpeech>();
}

}  // namespace numberinput::ibus
