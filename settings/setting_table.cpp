/*
 * Carries settings between the stored defaults and plain SettingValues by walking kTable, where
 * each row's member pointer says which member to fill. read() builds the values and derives the
 * layout flags; writeAbsentTexts() stores those values for required texts that are missing.
 * describeSetting() finds a row by key through indexOf().
 */
#include "settings/setting_table.h"

#include <algorithm>

namespace numberinput {

void SettingValues::derive() {
  vertical = orientation == settings::kVertical;
  horizontal = orientation == settings::kHorizontal;
}

namespace settings {

int indexOf(std::string_view key) {
  for (size_t i = 0; i < kCount; ++i) {
    if (key == kTable[i].key) return static_cast<int>(i);
  }
  return -1;
}

SettingValues read(const UserDefaults& defaults, const SettingValues& absent) {
  SettingValues values;
  for (const SettingDescription& row : kTable) {
    if (row.isSwitch()) {
      values.*row.on = defaults.boolForKey(row.key);
      continue;
    }
    const std::optional<std::string> text = defaults.stringForKey(row.key);
    // Such a text is kept as stored, even one its choices do not name. For readingLookup, "xyz"
    // instead becomes "off", which needs at least one choice in the row.
    if (row.writtenWhenAbsent) {
      values.*row.text = text ? *text : absent.*row.text;
      continue;
    }
    const bool known =
        text && std::any_of(row.choices.begin(), row.choices.end(),
                            [&](const SettingChoice& c) { return *text == c.value; });
    values.*row.text = known ? *text : std::string(row.choices.front().value);
  }
  // Must follow the loop, since the flags depend on the orientation just read.
  values.derive();
  return values;
}

bool writeAbsentTexts(UserDefaults& defaults, const SettingValues& values) {
  bool written = false;
  for (const SettingDescription& row : kTable) {
    if (!row.writtenWhenAbsent || defaults.stringForKey(row.key)) continue;
    defaults.setObject(values.*row.text, row.key);
    written = true;
  }
  return written;
}

std::string syncFolder(const UserDefaults& defaults) {
  return defaults.stringForKey(kSyncFolder).value_or("");
}

}  // namespace settings

const SettingDescription* describeSetting(std::string_view key) {
  if (key == settings::kSyncFolder) return &settings::kSyncFolderDescription;
  const int index = settings::indexOf(key);
  return index < 0 ? nullptr : &settings::kTable[index];
}

}  // namespace numberinput
