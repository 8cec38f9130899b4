// The process-wide server of numberinput-ibus: makes panels, speech and controllers, and
// holds the user defaults and the settings program for every context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frontends/desktop/settings_program.h"
#include "platform/input_controller.h"

namespace numberinput::ibus {

// The connection name, and the bus name made from it that the component file declares.
inline constexpr const char* kConnectionName = "NumberInput_1_Connection";
inline constexpr const char* kBusName = "org.freedesktop.IBus.NumberInput_1_Connection";
inline constexpr const char* kEngineName = "numberinput";
inline constexpr const char* kBundleIdentifier = "org.numberinput.NumberInput";

class IbusServer : public Server {
 public:
  // settings may be null: the settings window then cannot open.
  IbusServer(std::unique_ptr<UserDefaults> defaults,
             std::unique_ptr<desktop::SettingsProgram> settings);
  ~IbusServer() override;

  // client must be a ContextOutput: the panel draws into that context's lookup table.
  std::unique_ptr<CandidatePanel> createCandidatePanel(Client& client, int panelType) override;
  std::unique_ptr<SpeechSynthesizer> createSpeechSynthesizer() override;
  UserDefaults& userDefaults() override { return *defaults_; }
  WindowSystem* windowSystem() override { return settings_.get(); }
  desktop::SettingsProgram* settingsProgram() { return settings_.get(); }

  // Counts the changes seen to the defaults file (a file monitor calls defaultsChanged()), so
  // that a context notices a change at its next key without reading the file at every key.
  void defaultsChanged() { ++defaultsGeneration_; }
  uint64_t defaultsGeneration() const { return defaultsGeneration_; }

 private:
  std::unique_ptr<UserDefaults> defaults_;
  std::unique_ptr<desktop::SettingsProgram> settings_;
  uint64_t defaultsGeneration_ = 0;
};

}  // namespace numberinput::ibus
