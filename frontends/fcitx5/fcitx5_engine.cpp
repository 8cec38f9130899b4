#include "frontends/fcitx5/fcitx5_engine.h"

#include <fcitx/action.h>
#include <fcitx/event.h>
#include <fcitx/inputcontextmanager.h>
#include <fcitx/statusarea.h>
#include <fcitx/userinterfacemanager.h>

#include "frontends/fcitx5/diagnostics.h"
#include "frontends/fcitx5/key_mapping.h"
#include "platform/log.h"
#include "store/database_manager.h"
#include "store/learning/learned_store.h"
#include "store/sync/sync_service.h"

namespace numberinput::fcitx5 {

// One item of the input menu in the status area. Every controller's menu has the same items,
// so one action per position serves every context.
class NumberInputEngine::MenuAction : public fcitx::Action {
 public:
  MenuAction(NumberInputEngine& engine, size_t index, std::string title)
      : engine_(engine), index_(index), title_(std::move(title)) {}
  std::string shortText(fcitx::InputContext*) const override { return title_; }
  std::string longText(fcitx::InputContext*) const override { return title_; }
  std::string icon(fcitx::InputContext*) const override { return "configure"; }
  void activate(fcitx::InputContext* inputContext) override {
    engine_.activateMenuItem(inputContext, index_);
  }
  void setTitle(const std::string& title) { title_ = title; }

 private:
  NumberInputEngine& engine_;
  size_t index_;
  std::string title_;
};

NumberInputEngine::NumberInputEngine(fcitx::Instance* instance,
                                     std::unique_ptr<desktop::DesktopServer> server)
    : instance_(instance),
      server_(std::move(server)),
      factory_([this](fcitx::InputContext& inputContext) {
        return new ContextState(*server_, inputContext);
      }) {
  instance_->inputContextManager().registerProperty(ContextState::kPropertyName, &factory_);
  // What another program writes to the defaults file or the word list reaches the focused
  // context at its next key, as under IBus.
  if (const int watch = server_->watchDescriptor(); watch >= 0) {
    filesWatcher_ = instance_->eventLoop().addIOEvent(
        watch, fcitx::IOEventFlag::In, [this](fcitx::EventSourceIO*, int, fcitx::IOEventFlags) {
          server_->watchedFilesChanged();
          return true;
        });
  }
  capabilityWatcher_ = instance_->watchEvent(
      fcitx::EventType::InputContextCapabilityChanged, fcitx::EventWatcherPhase::Default,
      [this](fcitx::Event& event) {
        auto* inputContext = static_cast<fcitx::InputContextEvent&>(event).inputContext();
        if (instance_->inputMethodEngine(inputContext) != this) return;
        ContextState* state = stateOf(inputContext);
        if (!state || !state->isActive()) return;
        state->capabilitiesChanged();
        if (inputContext->hasFocus()) setPrivateInput(state->isPrivate());
      });
}

// The addon opened the code tables for the engine; they close with it.
NumberInputEngine::~NumberInputEngine() {
  filesWatcher_.reset();
  capabilityWatcher_.reset();
  DatabaseManager::getInstance().closeDatabase();
  // The server ends with the engine, its services with it: the last sync (the learned counts
  // with it), what was learned folded into the file. A later engine of this process (a
  // restart of the addon) makes its own.
}

ContextState* NumberInputEngine::stateOf(fcitx::InputContext* inputContext) {
  return inputContext ? inputContext->propertyFor(&factory_) : nullptr;
}

void NumberInputEngine::keyEvent(const fcitx::InputMethodEntry&, fcitx::KeyEvent& event) {
  ContextState* state = stateOf(event.inputContext());
  if (!state) return;
  if (state->keyEvent(mapKey(event.key(), event.isRelease()))) event.filterAndAccept();
}

void NumberInputEngine::activate(const fcitx::InputMethodEntry&, fcitx::InputContextEvent& event) {
  fcitx::InputContext* inputContext = event.inputContext();
  ContextState* state = stateOf(inputContext);
  if (!state) return;
  // Before anything is logged for this context.
  setPrivateInput(state->isPrivate());
  state->activate();
  showMenu(inputContext, *state);
}

void NumberInputEngine::deactivate(const fcitx::InputMethodEntry&,
                                   fcitx::InputContextEvent& event) {
  fcitx::InputContext* inputContext = event.inputContext();
  // The lone-Shift switch to the keyboard layout is Fcitx5's direct mode: a code in progress
  // goes in as its digits there. Any other way of leaving drops it.
  bool directMode = event.type() == fcitx::EventType::InputContextSwitchInputMethod &&
                    static_cast<fcitx::InputContextSwitchInputMethodEvent&>(event).reason() ==
                        fcitx::InputMethodSwitchedReason::AltTrigger;
  if (ContextState* state = stateOf(inputContext)) state->deactivate(directMode);
  hideMenu(inputContext);
  setPrivateInput(false);
}

void NumberInputEngine::reset(const fcitx::InputMethodEntry&, fcitx::InputContextEvent& event) {
  if (ContextState* state = stateOf(event.inputContext())) state->reset();
}

void NumberInputEngine::showMenu(fcitx::InputContext* inputContext, ContextState& state) {
  Menu* menu = state.menu();
  if (!menu) return;
  for (size_t i = 0; i < menu->items().size(); ++i) {
    const MenuItem& item = menu->items()[i];
    if (i == actions_.size()) {
      auto action = std::make_unique<MenuAction>(*this, i, item.title());
      action->registerAction(kActionPrefix + std::to_string(i), &instance_->userInterfaceManager());
      actions_.push_back(std::move(action));
    }
    actions_[i]->setTitle(item.title());
    if (item.isEnabled()) {
      inputContext->statusArea().addAction(fcitx::StatusGroup::InputMethod, actions_[i].get());
    }
  }
}

void NumberInputEngine::hideMenu(fcitx::InputContext* inputContext) {
  for (const auto& action : actions_) inputContext->statusArea().removeAction(action.get());
}

void NumberInputEngine::activateMenuItem(fcitx::InputContext* inputContext, size_t index) {
  NI_LOG("menu item %zu", index);
  ContextState* state = stateOf(inputContext);
  if (!state || !state->isActive()) return;
  // The settings item starts the settings program.
  state->activateMenuItem(index);
}

}  // namespace numberinput::fcitx5
