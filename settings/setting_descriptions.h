// What the user is told about each setting wherever it is edited (the settings window, the
// terminal form, Fcitx5's configuration tools): its caption, a line of help and, for the two
// text settings, the values it takes. The texts are English and shown through tr(); the
// values are what the defaults file stores and are never translated.
#pragma once

#include <string_view>
#include <vector>

namespace numberinput {

struct SettingChoice {
  const char* value;    // as stored
  const char* caption;  // as shown, through tr()
};

struct SettingDescription {
  const char* key;
  const char* caption;
  const char* help;
  // The values of a text setting, in the order offered; empty for a switch.
  std::vector<SettingChoice> choices;
};

// The description of a setting's key; null for a key that has none yet (a new setting is
// then shown under its key until a row is added here).
const SettingDescription* describeSetting(std::string_view key);

}  // namespace numberinput
