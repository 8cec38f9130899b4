#include "frontends/fcitx5/settings_configuration.h"

#include <fcitx-config/option.h>

#include <algorithm>
#include <string>

#include "platform/log.h"
#include "platform/translation.h"
#include "settings/setting_descriptions.h"
#include "store/sync/sync_service.h"

namespace numberinput::fcitx5 {
namespace {

std::string captionOf(const std::string& key, const SettingDescription* description) {
  return description ? tr(description->caption) : key;
}

// The help line as the tools' tooltip, and a text setting's values as a choice among them
// (Enum/N the stored value, EnumI18n/N its caption).
struct SettingAnnotation {
  const SettingDescription* description = nullptr;
  bool skipDescription() const { return false; }
  bool skipSave() const { return false; }
  void dumpDescription(fcitx::RawConfig& config) const {
    if (!description) return;
    config.setValueByPath("Tooltip", tr(description->help));
    if (description->choices.empty()) return;
    config.setValueByPath("IsEnum", "True");
    for (size_t i = 0; i < description->choices.size(); ++i) {
      const SettingChoice& choice = description->choices[i];
      config.setValueByPath("Enum/" + std::to_string(i), choice.value);
      config.setValueByPath("EnumI18n/" + std::to_string(i), tr(choice.caption));
    }
  }
};

}  // namespace

class SettingsConfiguration::Setting {
 public:
  explicit Setting(std::string key) : key_(std::move(key)) {}
  virtual ~Setting() = default;
  virtual void read(const SettingsWindowController& store) = 0;
  // False when the option's value cannot be stored.
  virtual bool write(UserDefaults& defaults) const = 0;

 protected:
  std::string key_;
};

class SettingsConfiguration::TextSetting : public Setting {
 public:
  TextSetting(fcitx::Configuration* parent, const std::string& key,
              const SettingDescription* description)
      : Setting(key),
        description_(description),
        option_(parent, key, captionOf(key, description),
                description && !description->choices.empty() ? description->choices[0].value : "",
                {}, {}, SettingAnnotation{description}) {}

  void read(const SettingsWindowController& store) override {
    option_.setValue(store.getText(key_));
  }

  bool write(UserDefaults& defaults) const override {
    const std::string& value = option_.value();
    if (description_ && !description_->choices.empty() &&
        std::none_of(description_->choices.begin(), description_->choices.end(),
                     [&](const SettingChoice& choice) { return value == choice.value; })) {
      NI_WARN("configuration: %s cannot be \"%s\"; it keeps its value", key_.c_str(),
              value.c_str());
      return false;
    }
    defaults.setObject(value, key_);
    return true;
  }

 private:
  const SettingDescription* description_;
  fcitx::Option<std::string, fcitx::NoConstrain<std::string>, fcitx::DefaultMarshaller<std::string>,
                SettingAnnotation>
      option_;
};

class SettingsConfiguration::SwitchSetting : public Setting {
 public:
  SwitchSetting(fcitx::Configuration* parent, const std::string& key,
                const SettingDescription* description)
      : Setting(key),
        option_(parent, key, captionOf(key, description), false, {}, {},
                SettingAnnotation{description}) {}

  void read(const SettingsWindowController& store) override {
    option_.setValue(store.getBool(key_));
  }

  bool write(UserDefaults& defaults) const override {
    defaults.setBool(option_.value(), key_);
    return true;
  }

 private:
  fcitx::Option<bool, fcitx::NoConstrain<bool>, fcitx::DefaultMarshaller<bool>, SettingAnnotation>
      option_;
};

// A folder path, empty for off; only an absolute path is stored (a host's working folder is
// no one's).
class SettingsConfiguration::FolderSetting : public Setting {
 public:
  FolderSetting(fcitx::Configuration* parent, const std::string& key)
      : Setting(key),
        option_(parent, key, captionOf(key, describeSetting(key)), "", {}, {},
                SettingAnnotation{describeSetting(key)}) {}

  void read(const SettingsWindowController&) override {}
  void readFrom(const UserDefaults& defaults) {
    option_.setValue(defaults.stringForKey(key_).value_or(""));
  }

  bool write(UserDefaults& defaults) const override {
    const std::string& value = option_.value();
    if (!value.empty() && value.front() != '/') {
      NI_WARN("configuration: %s must be an absolute folder path; it keeps its value",
              key_.c_str());
      return false;
    }
    defaults.setObject(value, key_);
    return true;
  }

 private:
  fcitx::Option<std::string, fcitx::NoConstrain<std::string>, fcitx::DefaultMarshaller<std::string>,
                SettingAnnotation>
      option_;
};

SettingsConfiguration::SettingsConfiguration(const SettingsWindowController& store) {
  for (size_t i = 0; i < SettingsWindowController::kCount; ++i) {
    const std::string& key = store.name()[i];
    const SettingDescription* description = describeSetting(key);
    if (std::holds_alternative<std::string>(store.states()[i])) {
      settings_.push_back(std::make_unique<TextSetting>(this, key, description));
    } else {
      settings_.push_back(std::make_unique<SwitchSetting>(this, key, description));
    }
  }
  auto folder = std::make_unique<FolderSetting>(this, sync::kSyncFolderKey);
  syncFolder_ = folder.get();
  settings_.push_back(std::move(folder));
  read(store);
}

SettingsConfiguration::~SettingsConfiguration() = default;

void SettingsConfiguration::readFree(const UserDefaults& defaults) {
  syncFolder_->readFrom(defaults);
}

void SettingsConfiguration::read(const SettingsWindowController& store) {
  for (const auto& setting : settings_) setting->read(store);
}

bool SettingsConfiguration::apply(const fcitx::RawConfig& sent, UserDefaults& defaults) {
  load(sent, true);
  for (const auto& setting : settings_) setting->write(defaults);
  return defaults.synchronize();
}

}  // namespace numberinput::fcitx5
