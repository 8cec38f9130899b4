// The engine as Fcitx5's configuration tools see it: getConfig answers with the settings read
// from the defaults file just then (another program may have written it), and setConfig writes
// them there, after which every context using the engine follows them from its next key.
// Fcitx5 asks the same for the input method (fcitx://config/inputmethod/numberinput) as for
// the addon (fcitx://config/addon/numberinput): both .conf files say Configurable=True.
#pragma once

#include <memory>

#include "frontends/fcitx5/fcitx5_engine.h"
#include "frontends/fcitx5/settings_configuration.h"
#include "platform/user_defaults.h"

namespace numberinput::fcitx5 {

class ConfigurableEngine : public NumberInputEngine {
 public:
  // defaults: the server's, which the engine owns from now on.
  ConfigurableEngine(fcitx::Instance* instance, std::unique_ptr<desktop::DesktopServer> server,
                     UserDefaults& defaults);
  ~ConfigurableEngine() override;

  const fcitx::Configuration* getConfig() const override;
  void setConfig(const fcitx::RawConfig& config) override;

 private:
  fcitx::Instance* instance_;
  UserDefaults& defaults_;
  // Made at the first request; its options follow the store's settings.
  mutable std::unique_ptr<SettingsConfiguration> config_;
};

}  // namespace numberinput::fcitx5
