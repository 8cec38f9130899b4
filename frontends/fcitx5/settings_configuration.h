// The settings as a Fcitx5 configuration, for Fcitx5's own configuration tools (KDE's System
// Settings, fcitx5-configtool): one option per setting of the settings' table, in its order,
// with the caption and help of its description in the reader's language. A text setting with
// known values is offered as a choice among them; a setting without a description is shown
// under its key.
#pragma once

#include <fcitx-config/configuration.h>
#include <fcitx-config/rawconfig.h>

#include <memory>
#include <vector>

#include "platform/user_defaults.h"
#include "settings/setting_table.h"

namespace numberinput::fcitx5 {

class SettingsConfiguration : public fcitx::Configuration {
 public:
  explicit SettingsConfiguration(const SettingValues& values);
  ~SettingsConfiguration() override;

  const char* typeName() const override { return "NumberInput"; }

  // The options take these values.
  void read(const SettingValues& values);
  // Loads what a tool sent (options it leaves out keep their values) and writes every option
  // to the defaults; a text outside its setting's values is refused and logged. Whether the
  // defaults could be written.
  bool apply(const fcitx::RawConfig& sent, UserDefaults& defaults);
  // The free settings, kept in the defaults beside the table (the sync folder).
  void readFree(const UserDefaults& defaults);

 private:
  class Setting;
  class TextSetting;
  class SwitchSetting;
  class FolderSetting;
  FolderSetting* syncFolder_ = nullptr;
  std::vector<std::unique_ptr<Setting>> settings_;
};

}  // namespace numberinput::fcitx5
