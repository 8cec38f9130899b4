/*
 * Turns a KEY=VALUE argument into a checked setting and, as a separate step, stores it. Parsing
 * splits the argument, then branches by key: the two texts, the lookup by reading, the sync folder
 * and the switches each have their own rule for values, and a key that fits none ends in an error
 * listing the known ones. Parsing writes nothing to the defaults, so a caller can reject a bad
 * argument before applySetting changes anything.
 */
#include "frontends/terminal/setting_assignment.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "settings/file_user_defaults.h"
#include "settings/setting_table.h"

namespace numberinput {
namespace {

// The cast to unsigned char matters: a byte of a Chinese value may be negative as a plain char,
// and std::tolower is undefined for that.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::optional<SettingAssignment> parseSettingAssignment(const std::string& argument,
                                                        std::string* error) {
  // Each rejection goes through here. The error pointer may be null, and on success the text it
  // points to is left untouched.
  auto fail = [&](const std::string& message) -> std::optional<SettingAssignment> {
    if (error) *error = message;
    return std::nullopt;
  };
  // Only the first '=' splits, so a value may hold more of them: "a=b=c" gives the key "a" and the
  // value "b=c".
  size_t equals = argument.find('=');
  if (equals == std::string::npos) return fail("expected KEY=VALUE, got \"" + argument + "\"");
  SettingAssignment setting;
  setting.key = argument.substr(0, equals);
  const std::string value = argument.substr(equals + 1);
  const std::string folded = lower(value);

  if (setting.key == settings::kSwitchSimplified || setting.key == settings::kSwitchHorizontal) {
    const bool script = setting.key == settings::kSwitchSimplified;
    // Maps each accepted spelling to the text that is stored, so "HK" is folded to "hk" and ends
    // up as kHongKong. The stored texts are keys too and map to themselves.
    const std::map<std::string, std::string> accepted =
        script
            ? std::map<std::string, std::string>{{settings::kSimplified, settings::kSimplified},
                                                 {"simplified", settings::kSimplified},
                                                 {settings::kTraditional, settings::kTraditional},
                                                 {"traditional", settings::kTraditional},
                                                 {settings::kHongKong, settings::kHongKong},
                                                 {"hongkong", settings::kHongKong},
                                                 {"hk", settings::kHongKong}}
            : std::map<std::string, std::string>{{settings::kVertical, settings::kVertical},
                                                 {"vertical", settings::kVertical},
                                                 {settings::kHorizontal, settings::kHorizontal},
                                                 {"horizontal", settings::kHorizontal}};
    auto found = accepted.find(folded);
    if (found == accepted.end()) {
      return fail(setting.key + " takes " +
                  (script ? "简体 (simplified), 繁體 (traditional) or 香港繁體 (hongkong)"
                          : "竖排 (vertical) or 横排 (horizontal)") +
                  ", not \"" + value + "\"");
    }
    setting.text = found->second;
    return setting;
  }
  if (setting.key == settings::kReadingLookup) {
    // Takes the spelling from the table, not from the user: "Pinyin" matches when folded, and the
    // table's own text is stored.
    for (const SettingChoice& known : settings::kReadingScripts) {
      if (folded == known.value) setting.text = known.value;
    }
    if (folded == "0" || folded == "false") setting.text = settings::kReadingOff;
    // An empty text here means that neither a known choice nor one of the spellings of off
    // matched.
    if (setting.text.empty()) {
      return fail(setting.key + " takes off, pinyin or jyutping, not \"" + value + "\"");
    }
    return setting;
  }
  if (setting.key == settings::kSyncFolder) {
    // A folder for every host whatever its working folder: absolute, or empty (off).
    if (!value.empty() && value.front() != '/')
      return fail(setting.key +
                  " takes an absolute folder path, or nothing to turn sync off, not \"" + value +
                  "\"");
    // The value as typed, not the folded one, since folder names can differ by case alone.
    setting.text = value;
    return setting;
  }
  const int index = settings::indexOf(setting.key);
  if (index >= 0 && settings::kTable[index].isSwitch()) {
    setting.isBool = true;
    std::optional<bool> on = parseSwitch(value);
    if (!on) return fail(setting.key + " takes 1/0, true/false or on/off, not \"" + value + "\"");
    setting.value = *on;
    return setting;
  }
  // The list is built from the table, so a new row shows up in the message by itself; the sync
  // folder is appended by hand.
  std::string known;
  for (const SettingDescription& row : settings::kTable)
    known += std::string(known.empty() ? "" : ", ") + row.key;
  known += std::string(", ") + settings::kSyncFolder;
  return fail("unknown setting \"" + setting.key + "\": the settings are " + known);
}

// Does no checking of its own: it relies on parseSettingAssignment having set isBool and the one
// field that goes with it.
void applySetting(const SettingAssignment& setting, UserDefaults& defaults) {
  if (setting.isBool)
    defaults.setBool(setting.value, setting.key);
  else
    defaults.setObject(setting.text, setting.key);
}

}  // namespace numberinput
