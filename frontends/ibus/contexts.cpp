#include "frontends/ibus/contexts.h"

#include "engine/number_input_controller.h"
#include "frontends/desktop/context_core.h"
#include "frontends/desktop/private_diagnostics.h"
#include "frontends/ibus/context_output.h"
#include "frontends/ibus/key_mapping.h"
#include "platform/log.h"

namespace numberinput::ibus {
namespace {

// Contexts that lost focus are kept so that each keeps its settings store and menu; the
// daemon never says when a context is gone, so the least recently focused are let go.
constexpr size_t kMaxIdleContexts = 32;
constexpr const char* kFakeClient = "fake";
constexpr const char* kPropertyPrefix = "numberinput.menu.";
constexpr const char* kModeProperty = "numberinput.mode";

bool isPrivatePurpose(unsigned purpose) {
  return purpose == IBUS_INPUT_PURPOSE_PASSWORD || purpose == IBUS_INPUT_PURPOSE_PIN;
}

// The input mode as the panel shows it: 中 for strokes, A for direct input; activating it
// switches.
IBusProperty* modeProperty(const char* label) {
  return ibus_property_new(kModeProperty, PROP_TYPE_NORMAL, ibus_text_new_from_string(label),
                           nullptr, ibus_text_new_from_string("中 / A (Shift)"), TRUE, TRUE,
                           PROP_STATE_UNCHECKED, nullptr);
}

}  // namespace

struct Contexts::Context {
  Context(desktop::DesktopServer& server, IBusEngine* engine, std::string contextPath)
      : path(std::move(contextPath)), output(engine), core(server, output) {}

  std::string path;
  ContextOutput output;
  // Declared after output: it refers to it and goes first.
  desktop::ContextCore core;
  uint64_t lastFocus = 0;
};

Contexts::Contexts(desktop::DesktopServer& server, IBusEngine* engine)
    : server_(server), engine_(engine) {
  // The mode changes by Shift in the engine or by the property: it is shown anew only then,
  // once the key or the activation returned.
  server_.setDirectInputObserver([this] { modeChanged_ = true; });
}

Contexts::~Contexts() {
  server_.setDirectInputObserver(nullptr);
  if (current_) leave(*current_);
  setPrivateInput(false);
}

Contexts::Context& Contexts::contextFor(const std::string& path) {
  auto found = contexts_.find(path);
  if (found != contexts_.end()) return *found->second;
  evictIdle();
  auto context = std::make_unique<Context>(server_, engine_, path);
  Context& created = *context;
  contexts_.emplace(path, std::move(context));
  return created;
}

void Contexts::evictIdle() {
  while (contexts_.size() >= kMaxIdleContexts) {
    auto oldest = contexts_.end();
    for (auto it = contexts_.begin(); it != contexts_.end(); ++it) {
      if (it->second.get() == current_ || it->second.get() == returning_) continue;
      if (oldest == contexts_.end() || it->second->lastFocus < oldest->second->lastFocus) {
        oldest = it;
      }
    }
    if (oldest == contexts_.end()) return;
    contexts_.erase(oldest);
  }
}

void Contexts::focusIn(const std::string& path, const std::string& client) {
  NI_LOG("focus in %s (%s)", path.c_str(), client.c_str());
  if (current_ && current_->path == path) return;
  // A focus-in without the previous context's focus-out: leave it now, or its preedit would
  // show in the new one.
  if (current_) leave(*current_);
  // The daemon's own context: the panel's menu, a tray, took the focus. The context left is
  // the one the user returns to.
  if (client == kFakeClient) return;
  Context& context = contextFor(path);
  context.lastFocus = ++clock_;
  current_ = &context;
  returning_ = &context;
  setPrivateInput(context.core.privacy().keysUntouched);
  context.core.activate();
  registerProperties(context);
}

void Contexts::focusOut(const std::string& path) {
  NI_LOG("focus out %s", path.c_str());
  if (!current_) return;
  if (current_->path.empty() && !path.empty()) adoptPath(path);
  // An empty path is a plain focus-out: the attached context is the one leaving.
  if (!path.empty() && current_->path != path) return;
  leave(*current_);
}

void Contexts::adoptPath(const std::string& path) {
  // The first context of an engine is focused without a name; its first focus-out names it.
  auto unnamed = contexts_.find("");
  if (unnamed == contexts_.end() || unnamed->second.get() != current_) return;
  std::unique_ptr<Context> context = std::move(unnamed->second);
  contexts_.erase(unnamed);
  context->path = path;
  contexts_[path] = std::move(context);
}

void Contexts::leave(Context& context) {
  // The daemon has cleared the client already (see ContextOutput): the composition is dropped
  // without sending anything.
  context.core.deactivate(false);
  context.output.dropPendingPage();
  if (current_ == &context) current_ = nullptr;
  setPrivateInput(false);
}

bool Contexts::processKey(unsigned keyval, unsigned keycode, unsigned state) {
  (void)keycode;
  if (!current_) return false;
  if (current_->core.followSettingsChange()) registerProperties(*current_);
  MappedKey key = mapKey(keyval, state);
  const bool consumed = current_->core.key(key.event, key.shortcut);
  if (modeChanged_) showInputMode();
  return consumed;
}

void Contexts::showInputMode() {
  modeChanged_ = false;
  // The mode is one for every context, so it shows wherever the engine is attached (the
  // daemon's own context too, while the panel's menu has the focus).
  const char* label = server_.directInput() ? NumberInputController::kDirectModeLabel
                                            : NumberInputController::kStrokeModeLabel;
  if (shownMode_ == label) return;
  shownMode_ = label;
  if (current_) current_->output.sendPendingPage();
  IBusProperty* property = modeProperty(shownMode_.c_str());
  g_object_ref_sink(property);
  ibus_engine_update_property(engine_, property);
  g_object_unref(property);
}

void Contexts::setContentType(unsigned purpose, unsigned hints) {
  NI_LOG("content type %u %u", purpose, hints);
  if (!current_) return;
  bool isPrivate = isPrivatePurpose(purpose);
  current_->core.setPrivacy({isPrivate, (hints & IBUS_INPUT_HINT_PRIVATE) != 0});
  setPrivateInput(isPrivate);
}

void Contexts::reset() {
  if (current_) current_->core.reset();
}

void Contexts::surroundingText(std::string_view text, unsigned cursor) {
  if (current_) current_->core.surroundingText(text, cursor);
}

void Contexts::candidateClicked(unsigned index) {
  if (current_) current_->core.candidateClicked(index);
}

void Contexts::pageUp() {
  if (current_) current_->core.previousPage();
}

void Contexts::pageDown() {
  if (current_) current_->core.nextPage();
}

void Contexts::registerProperties(Context& context) {
  context.output.sendPendingPage();
  Menu* menu = context.core.menu();
  IBusPropList* properties = ibus_prop_list_new();
  g_object_ref_sink(properties);
  for (size_t i = 0; menu && i < menu->items().size(); ++i) {
    const MenuItem& item = menu->items()[i];
    std::string key = kPropertyPrefix + std::to_string(i);
    IBusProperty* property = ibus_property_new(
        key.c_str(), PROP_TYPE_NORMAL, ibus_text_new_from_string(item.title().c_str()), nullptr,
        ibus_text_new_from_string(item.title().c_str()), item.isEnabled() ? TRUE : FALSE, TRUE,
        PROP_STATE_UNCHECKED, nullptr);
    ibus_prop_list_append(properties, property);
  }
  if (context.core.engineController()) {
    shownMode_ = server_.directInput() ? NumberInputController::kDirectModeLabel
                                       : NumberInputController::kStrokeModeLabel;
    ibus_prop_list_append(properties, modeProperty(shownMode_.c_str()));
  }
  ibus_engine_register_properties(engine_, properties);
  g_object_unref(properties);
}

void Contexts::propertyActivate(const std::string& name) {
  NI_LOG("property %s", name.c_str());
  // Opening the panel's menu (the tray, a desktop's input-source menu) moves the focus to the
  // daemon's own context, so an item usually arrives while no context of ours is focused: it
  // acts for the context the user returns to.
  Context* target = current_ ? current_ : returning_;
  if (name == kModeProperty) {
    if (current_ && current_->core.engineController()) {
      // A code in progress goes in as its digits.
      current_->core.toggleDirectMode();
    } else {
      // Nothing is composed where no context is focused: the mode alone changes.
      NI_LOG("direct mode %d, no context focused", server_.directInput() ? 0 : 1);
      server_.setDirectInput(!server_.directInput());
    }
    if (modeChanged_) showInputMode();
    return;
  }
  if (name.rfind(kPropertyPrefix, 0) != 0) return;
  char* end = nullptr;
  const char* number = name.c_str() + std::string(kPropertyPrefix).size();
  unsigned long index = std::strtoul(number, &end, 10);
  if (end == number || *end != '\0') {
    NI_LOG("property %s: no such menu item", name.c_str());
    return;
  }
  if (target && target->core.controller()) {
    target->core.activateMenuItem(index);
  } else if (index == 0) {
    // No context has a menu yet; its one item is the settings window, which needs none.
    server_.openSettings();
  }
}

}  // namespace numberinput::ibus
