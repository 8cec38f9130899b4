// The process-wide server of a desktop engine (the IBus engine process, the Fcitx5 addon):
// makes panels, speech and controllers, and holds the user defaults, the settings program and
// the services (learned store, word list, caches, sync) for every context.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/services.h"
#include "frontends/desktop/file_watch.h"
#include "frontends/desktop/settings_program.h"
#include "platform/input_controller.h"

namespace numberinput::desktop {

inline constexpr const char* kConnectionName = "NumberInput_1_Connection";
inline constexpr const char* kBundleIdentifier = "org.numberinput.NumberInput";

class DesktopServer : public Server {
 public:
  // settings may be null: the settings window then cannot open. The services' files are at
  // paths.
  DesktopServer(std::unique_ptr<UserDefaults> defaults, std::unique_ptr<SettingsProgram> settings,
                const ServicePaths& paths = ServicePaths::user());
  ~DesktopServer() override;

  // client must be a desktop ContextOutput: the panel draws into that context's list.
  std::unique_ptr<CandidatePanel> createCandidatePanel(Client& client, int panelType) override;
  std::unique_ptr<SpeechSynthesizer> createSpeechSynthesizer() override;
  UserDefaults& userDefaults() override { return *defaults_; }
  WindowSystem* windowSystem() override { return settings_.get(); }
  SettingsProgram* settingsProgram() { return settings_.get(); }
  Services& services() { return services_; }
  // The settings window asked for without a context's menu (the panel's menu has the focus
  // before any context made one); false when it cannot open.
  bool openSettings();

  // Watches the defaults file and the user's word list for what other programs write there
  // (the settings program, `numberinput --set`, `--add-word`, a hand edit). The binding hands
  // watchDescriptor() to its event loop and calls watchedFilesChanged() when it is readable;
  // the focused context then follows at its next key, with no focus change.
  void watchFiles(const std::string& defaultsPath, const std::string& wordsPath);
  // -1 when nothing is watched.
  int watchDescriptor() const { return watch_ ? watch_->descriptor() : -1; }
  // A changed defaults file is counted (contexts read it again at their next key between two
  // codes); a changed word list is read again on the list's own thread, and a key takes the
  // new list with its one version check.
  void watchedFilesChanged();

  // Counts the changes seen to the defaults file, so that a context notices one at its next
  // key without reading the file at every key.
  void defaultsChanged() { ++defaultsGeneration_; }
  uint64_t defaultsGeneration() const { return defaultsGeneration_; }

 private:
  std::unique_ptr<UserDefaults> defaults_;
  std::unique_ptr<SettingsProgram> settings_;
  std::unique_ptr<FileWatch> watch_;
  uint64_t defaultsGeneration_ = 0;
  // Ends after the contexts (their controllers use it), before the defaults.
  Services services_;
};

}  // namespace numberinput::desktop
