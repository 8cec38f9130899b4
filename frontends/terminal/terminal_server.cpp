/*
 * Builds what the engine asks the terminal host for: controllers, candidate panels and speech. The
 * panels all draw into the server's one frame, and the controllers share its services.
 */
#include "frontends/terminal/terminal_server.h"

#include "engine/number_input_controller.h"
#include "frontends/speech/desktop_speech.h"

namespace numberinput {

TerminalServer::TerminalServer(std::string bundleIdentifier, std::string defaultsPath,
                               WindowSystem* windowSystem, const ServicePaths& paths)
    : Server(kConnectionName, std::move(bundleIdentifier),
             [this](Server& server, Client& client) -> std::unique_ptr<InputController> {
               // services_ is constructed after the Server base that receives this lambda, so it
               // may run only once the constructor has finished.
               return std::make_unique<NumberInputController>(server, client, services_);
             }),
      defaults_(std::move(defaultsPath)),
      windowSystem_(windowSystem),
      services_(paths) {}

std::unique_ptr<CandidatePanel> TerminalServer::createCandidatePanel(Client&, int panelType) {
  return std::make_unique<TerminalPanel>(frame_, panelType);
}

std::unique_ptr<SpeechSynthesizer> TerminalServer::createSpeechSynthesizer() {
  return std::make_unique<DesktopSpeech>();
}

}  // namespace numberinput
