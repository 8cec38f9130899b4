/*
 * Turns the settings table into Fcitx5 options and carries values between them and the user
 * defaults. Construction builds one object per table entry, plus one for the sync folder, and each
 * registers its option with the configuration. Values come in by two routes: read() takes the
 * table's settings from a SettingValues, readFree() takes the folder straight from the defaults.
 * apply() goes the other way, loading what a tool sent over the current options and writing them
 * all back. Both reads must therefore run before apply(), or options the tool left out would
 * overwrite stored settings with stale values.
 */
#include "frontends/fcitx5/settings_configuration.h"

#include <fcitx-config/option.h>

#include <algorithm>
#include <string>

#include "platform/log.h"
#include "platform/translation.h"

namespace numberinput::fcitx5 {
namespace {

std::string captionOf(const std::string& key, const SettingDescription* description) {
  return description ? tr(description->caption) : key;
}

// The help line as the tools' tooltip, and a text setting's values as a choice among them
// (Enum/N the stored value, EnumI18n/N its caption).
struct SettingAnnotation {
  // Null for a key without a description; the option then gets neither tooltip nor choices.
  const SettingDescription* description = nullptr;
  bool skipDescription() const { return false; }
  bool skipSave() const { return false; }
  void dumpDescription(fcitx::RawConfig& config) const {
    if (!description) return;
    config.setValueByPath("Tooltip", tr(description->help));
    if (description->choices.empty()) return;
    config.setValueByPath("IsEnum", "True");
    // Value and caption are paired by index: two choices give Enum/0 and Enum/1, with their
    // captions at EnumI18n/0 and EnumI18n/1.
    for (size_t i = 0; i < description->choices.size(); ++i) {
      const SettingChoice& choice = description->choices[i];
      config.setValueByPath("Enum/" + std::to_string(i), choice.value);
      config.setValueByPath("EnumI18n/" + std::to_string(i), tr(choice.caption));
    }
  }
};

}  // namespace

// The option inside a derived object registers its own address with the configuration, so these
// objects live on the heap and stay put when the vector holding them grows.
class SettingsConfiguration::Setting {
 public:
  explicit Setting(std::string key) : key_(std::move(key)) {}
  virtual ~Setting() = default;
  virtual void read(const SettingValues& values) = 0;
  // False when the option's value cannot be stored.
  virtual bool write(UserDefaults& defaults) const = 0;

 protected:
  std::string key_;
};

class SettingsConfiguration::TextSetting : public Setting {
 public:
  // Keeps the description's address, so the description must outlive this object; the first
  // choice, if there is one, serves as the option's default.
  TextSetting(fcitx::Configuration* parent, const SettingDescription& description)
      : Setting(description.key),
        description_(&description),
        option_(parent, description.key, captionOf(description.key, &description),
                description.choices.empty() ? "" : description.choices[0].value, {}, {},
                SettingAnnotation{&description}) {}

  void read(const SettingValues& values) override { option_.setValue(values.*description_->text); }

  bool write(UserDefaults& defaults) const override {
    const std::string& value = option_.value();
    // The match is exact and against stored values, not captions. A refused text returns before
    // the defaults are touched; a setting without choices takes any text, the empty one included.
    if (!description_->choices.empty() &&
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
  SwitchSetting(fcitx::Configuration* parent, const SettingDescription& description)
      : Setting(description.key),
        on_(description.on),
        option_(parent, description.key, captionOf(description.key, &description), false, {}, {},
                SettingAnnotation{&description}) {}

  void read(const SettingValues& values) override { option_.setValue(values.*on_); }

  bool write(UserDefaults& defaults) const override {
    defaults.setBool(option_.value(), key_);
    return true;
  }

 private:
  bool SettingValues::*on_;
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

  // SettingValues does not carry the folder, so a plain read() leaves it as it was; readFrom()
  // fills it.
  void read(const SettingValues&) override {}
  void readFrom(const UserDefaults& defaults) {
    option_.setValue(defaults.stringForKey(key_).value_or(""));
  }

  bool write(UserDefaults& defaults) const override {
    const std::string& value = option_.value();
    // "/data/sync" passes, while "sync" and "~/sync" are refused, since no ~ is expanded here. The
    // empty test comes first because front() needs a character.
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

SettingsConfiguration::SettingsConfiguration(const SettingValues& values) {
  for (const SettingDescription& description : settings::kTable) {
    if (description.isText()) {
      settings_.push_back(std::make_unique<TextSetting>(this, description));
    } else {
      settings_.push_back(std::make_unique<SwitchSetting>(this, description));
    }
  }
  auto folder = std::make_unique<FolderSetting>(this, settings::kSyncFolder);
  // A borrowed pointer, taken before the move; settings_ owns the object for the configuration's
  // lifetime.
  syncFolder_ = folder.get();
  settings_.push_back(std::move(folder));
  read(values);
}

SettingsConfiguration::~SettingsConfiguration() = default;

void SettingsConfiguration::readFree(const UserDefaults& defaults) {
  syncFolder_->readFrom(defaults);
}

void SettingsConfiguration::read(const SettingValues& values) {
  for (const auto& setting : settings_) setting->read(values);
}

bool SettingsConfiguration::apply(const fcitx::RawConfig& sent, UserDefaults& defaults) {
  // True means a partial load: options missing from what was sent are not reset to their defaults.
  load(sent, true);
  // A refused value does not stop the others from being written, nor does it show in the result,
  // which reports synchronize() alone.
  for (const auto& setting : settings_) setting->write(defaults);
  return defaults.synchronize();
}

}  // namespace numberinput::fcitx5
