// The terminal host's server: one per process, it makes the controller and what each
// controller asks for (panels, speech, the user defaults, windows, the services).
#pragma once

#include <memory>
#include <string>

#include "engine/services.h"
#include "frontends/terminal/terminal_panel.h"
#include "platform/input_controller.h"
#include "settings/file_user_defaults.h"

namespace numberinput {

class TerminalServer : public Server {
 public:
  static constexpr const char* kConnectionName = "NumberInput_1_Connection";

  // windowSystem may be null (no settings window) and is not owned. The services' files are
  // at paths.
  TerminalServer(std::string bundleIdentifier, std::string defaultsPath, WindowSystem* windowSystem,
                 const ServicePaths& paths = ServicePaths::user());

  std::unique_ptr<CandidatePanel> createCandidatePanel(Client& client, int panelType) override;
  std::unique_ptr<SpeechSynthesizer> createSpeechSynthesizer() override;
  UserDefaults& userDefaults() override { return defaults_; }
  WindowSystem* windowSystem() override { return windowSystem_; }
  void setWindowSystem(WindowSystem* windowSystem) { windowSystem_ = windowSystem; }
  Services& services() { return services_; }

  // What the text field and the panel of the active controller show.
  const std::shared_ptr<PanelFrame>& frame() const { return frame_; }

 private:
  FileUserDefaults defaults_;
  WindowSystem* windowSystem_;
  std::shared_ptr<PanelFrame> frame_ = std::make_shared<PanelFrame>();
  Services services_;
};

}  // namespace numberinput
