#include "frontends/ibus/contexts.h"

#include "engine/number_input_controller.h"
#include "frontends/ibus/diagnostics.h"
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
  Context(Server& server, IBusEngine* engine, std::string contextPath)
      : path(std::move(contextPath)), output(engine), controller(server.makeController(output)) {}

  NumberInputController* engineController() const {
    return dynamic_cast<NumberInputController*>(controller.get());
  }

  std::string path;
  ContextOutput output;
  // Declared after output: it refers to it and goes first.
  std::unique_ptr<InputController> controller;
  unsigned purpose = IBUS_INPUT_PURPOSE_FREE_FORM;
  unsigned hints = 0;
  uint64_t lastFocus = 0;
};

Contexts::Contexts(Server& server, IBusEngine* engine) : server_(server), engine_(engine) {}

Contexts::~Contexts() {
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
      if (it->second.get() == current_) continue;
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
  if (client == kFakeClient) return;
  Context& context = contextFor(path);
  context.lastFocus = ++clock_;
  current_ = &context;
  setPrivateInput(isPrivatePurpose(context.purpose));
  context.output.attach();
  if (context.controller) context.controller->activateServer(context.output);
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
  // The daemon has cleared the client already (see ContextOutput::detach): the composition is
  // dropped without sending anything.
  context.output.detach();
  dropComposition(context);
  if (context.controller) context.controller->deactivateServer(context.output);
  if (current_ == &context) current_ = nullptr;
  setPrivateInput(false);
}

bool Contexts::composing(Context& context) const {
  NumberInputController* controller = context.engineController();
  return controller && controller->isComposing();
}

void Contexts::dropComposition(Context& context) {
  NumberInputController* controller = context.engineController();
  if (controller && (controller->isComposing() || context.output.preeditShown())) {
    controller->resetEnteredText();
  }
}

bool Contexts::processKey(unsigned keyval, unsigned keycode, unsigned state) {
  (void)keycode;
  if (!current_ || !current_->controller) return false;
  // Password and PIN fields get their keys untouched: no composition, no log line.
  if (isPrivatePurpose(current_->purpose)) return false;
  MappedKey key = mapKey(keyval, state);
  if (key.shortcut) {
    // Shortcuts (Ctrl-C, Alt-F, Ctrl-1 in a browser) belong to the application while nothing
    // is being composed; during a composition they are swallowed, so that no shortcut acts
    // on a document with a code standing in it.
    return key.event.type == KeyEvent::kKeyDown && composing(*current_);
  }
  bool consumed = current_->controller->handleEvent(key.event, current_->output);
  showInputMode();
  return consumed;
}

void Contexts::showInputMode() {
  NumberInputController* controller = current_ ? current_->engineController() : nullptr;
  if (!controller || shownMode_ == controller->inputModeLabel()) return;
  shownMode_ = controller->inputModeLabel();
  IBusProperty* property = modeProperty(shownMode_.c_str());
  g_object_ref_sink(property);
  ibus_engine_update_property(engine_, property);
  g_object_unref(property);
}

void Contexts::setContentType(unsigned purpose, unsigned hints) {
  NI_LOG("content type %u %u", purpose, hints);
  if (!current_) return;
  current_->purpose = purpose;
  current_->hints = hints;
  // A field that asks for privacy (a private browsing window) types as usual but teaches
  // nothing.
  if (NumberInputController* controller = current_->engineController()) {
    controller->setPrivateField(isPrivatePurpose(purpose) || (hints & IBUS_INPUT_HINT_PRIVATE));
  }
  bool isPrivate = isPrivatePurpose(purpose);
  if (isPrivate) dropComposition(*current_);
  setPrivateInput(isPrivate);
}

void Contexts::reset() {
  if (current_) dropComposition(*current_);
}

void Contexts::candidateClicked(unsigned index) {
  if (!current_ || !current_->controller || isPrivatePurpose(current_->purpose)) return;
  current_->controller->candidateClicked(index);
}

void Contexts::pageUp() {
  if (!current_ || !current_->controller || isPrivatePurpose(current_->purpose)) return;
  current_->controller->handleEvent(KeyEvent{KeyEvent::kKeyDown, "-", KeyEvent::kOther},
                                    current_->output);
}

void Contexts::pageDown() {
  if (!current_ || !current_->controller || isPrivatePurpose(current_->purpose)) return;
  current_->controller->handleEvent(KeyEvent{KeyEvent::kKeyDown, "=", KeyEvent::kOther},
                                    current_->output);
}

void Contexts::registerProperties(Context& context) {
  Menu* menu = context.controller ? context.controller->menu() : nullptr;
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
  if (NumberInputController* controller = context.engineController()) {
    shownMode_ = controller->inputModeLabel();
    ibus_prop_list_append(properties, modeProperty(shownMode_.c_str()));
  }
  ibus_engine_register_properties(engine_, properties);
  g_object_unref(properties);
}

void Contexts::propertyActivate(const std::string& name) {
  NI_LOG("property %s", name.c_str());
  if (!current_ || !current_->controller) return;
  if (name == kModeProperty) {
    if (NumberInputController* controller = current_->engineController()) {
      controller->toggleDirectMode();
      showInputMode();
    }
    return;
  }
  if (name.rfind(kPropertyPrefix, 0) != 0) return;
  char* end = nullptr;
  const char* number = name.c_str() + std::string(kPropertyPrefix).size();
  unsigned long index = std::strtoul(number, &end, 10);
  Menu* menu = current_->controller->menu();
  if (!menu || end == number || *end != '\0' || index >= menu->items().size()) {
    NI_LOG("property %s: no such menu item", name.c_str());
    return;
  }
  menu->items()[index].activate();
}

}  // namespace numberinput::ibus
