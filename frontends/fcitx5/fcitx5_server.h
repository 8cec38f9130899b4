// The process-wide server of the Fcitx5 addon: makes panels, speech and controllers, and holds
// the user defaults and the settings program for every context.
#pragma once

#include <memory>

#include "frontends/fcitx5/settings_program.h"
#include "platform/input_controller.h"

namespace numberinput::fcitx5 {

inline constexpr const char* kConnectionName = "NumberInput_1_Connection";
inline constexpr const char* kBundleIdentifier = "org.numberinput.NumberInput";
// The addon's and the input method's unique name, as the two .conf files declare them.
inline constexpr const char* kAddonName = "numberinput";

class Fcitx5Server : public Server {
 public:
  Fcitx5Server(std::unique_ptr<UserDefaults> defaults, std::unique_ptr<SettingsProgram> settings);
  ~Fcitx5Server() override;

  // client must be a ContextOutput: the panel draws into that context's candidate list.
  std::unique_ptr<CandidatePanel> createCandidatePanel(Client& client, int panelType) override;
  std::unique_ptr<SpeechSynthesizer> createSpeechSynthesizer() override;
  UserDefaults& userDefaults() override { return *defaults_; }
  WindowSystem* windowSystem() override { return settings_.get(); }

  SettingsProgram* settingsProgram() { return settings_.get(); }

 private:
  std::unique_ptr<UserDefaults> defaults_;
  std::unique_ptr<SettingsProgram> settings_;
};

}  // namespace numberinput::fcitx5
