#include "frontends/fcitx5/configurable_engine.h"

#include <fcitx/inputcontextmanager.h>

#include "platform/log.h"
#include "settings/setting_table.h"

namespace numberinput::fcitx5 {

ConfigurableEngine::ConfigurableEngine(fcitx::Instance* instance,
                                       std::unique_ptr<desktop::DesktopServer> server,
                                       UserDefaults& defaults)
    : NumberInputEngine(instance, std::move(server)), instance_(instance), defaults_(defaults) {}

ConfigurableEngine::~ConfigurableEngine() = default;

const fcitx::Configuration* ConfigurableEngine::getConfig() const {
  defaults_.synchronize();
  // The two texts stand in the defaults from the first read on, as a settings store keeps them.
  if (settings::writeAbsentTexts(defaults_, SettingValues{})) defaults_.synchronize();
  const SettingValues values = settings::read(defaults_);
  if (!config_) config_ = std::make_unique<SettingsConfiguration>(values);
  config_->read(values);
  config_->readFree(defaults_);
  return config_.get();
}

void ConfigurableEngine::setConfig(const fcitx::RawConfig& config) {
  NI_LOG("configuration set");
  // Makes config_ if this is the first request, so the pointer used below is not null.
  getConfig();
  if (!config_->apply(config, defaults_)) {
    NI_WARN("configuration: the settings could not be written; they stay as they were");
  }
  // A context that is active now takes them at once, as one would at its next focus-in.
  instance_->inputContextManager().foreach ([this](fcitx::InputContext* inputContext) {
    if (instance_->inputMethodEngine(inputContext) != this) return true;
    ContextState* state = stateOf(inputContext);
    if (state && state->isActive()) {
      // activate() replaces the controller if its settings differ; deactivating first drops the
      // composition and detaches the output.
      state->deactivate();
      state->activate();
    }
    return true;
  });
}

}  // namespace numberinput::fcitx5
