// The process-wide server of numberinput-ibus: makes panels, speech and controllers, and
// holds the user defaults and the window system for every context.
#pragma once

#include <memory>
#include <string>

#include "platform/input_controller.h"

namespace numberinput::ibus {

// The connection name, and the bus name made from it that the component file declares.
inline constexpr const char* kConnectionName = "NumberInput_1_Connection";
inline constexpr const char* kBusName = "org.freedesktop.IBus.NumberInput_1_Connection";
inline constexpr const char* kEngineName = "numberinput";
inline constexpr const char* kBundleIdentifier = "org.numberinput.NumberInput";

class IbusServer : public Server {
 public:
  // windowSystem may be null (no display): the settings window then cannot open.
  IbusServer(std::unique_ptr<UserDefaults> defaults, std::unique_ptr<WindowSystem> windowSystem);
  ~IbusServer() override;

  // client must be a ContextOutput: the panel draws into that context's lookup table.
  std::unique_ptr<CandidatePanel> createCandidatePanel(Client& client, int panelType) override;
  std::unique_ptr<SpeechSynthesizer> createSpeechSynthesizer() override;
  UserDefaults& userDefaults() override { return *defaults_; }
  WindowSystem* windowSystem() override { return windowSystem_.get(); }

 private:
  std::unique_ptr<UserDefaults> defaults_;
  std::unique_ptr<WindowSystem> windowSystem_;
};

}  // namespace numberinput::ibus
