// "--set KEY=VALUE": one of the settings and its value, checked before anything is written.
#pragma once

#include <optional>
#include <string>

#include "platform/user_defaults.h"

namespace numberinput {

struct SettingAssignment {
  std::string key;
  std::string text;  // the script and orientation settings: the stored text
  bool isBool = false;
  bool value = false;  // the three switches
};

// Booleans accept 1/0, true/false, on/off (and yes/no); the script 简体/繁體/香港繁體 or
// simplified/traditional/hongkong (hk); the orientation 竖排/横排 or vertical/horizontal. An error
// message names what is accepted.
std::optional<SettingAssignment> parseSettingAssignment(const std::string& argument,
                                                        std::string* error);

void applySetting(const SettingAssignment& setting, UserDefaults& defaults);

}  // namespace numberinput
