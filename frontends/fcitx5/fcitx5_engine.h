// The input-method engine of the Fcitx5 addon: an adapter from Fcitx5's calls to one
// ContextState per input context. The input menu's items are status-area actions.
#pragma once

#include <fcitx-utils/event.h>
#include <fcitx/inputcontextproperty.h>
#include <fcitx/inputmethodengine.h>
#include <fcitx/instance.h>

#include <memory>
#include <vector>

#include "frontends/desktop/desktop_server.h"
#include "frontends/fcitx5/context_state.h"

namespace numberinput::fcitx5 {

class NumberInputEngine : public fcitx::InputMethodEngineV2 {
 public:
  // The name an action of the input menu is registered under, with the item's position.
  static constexpr const char* kActionPrefix = "numberinput-menu-";

  NumberInputEngine(fcitx::Instance* instance, std::unique_ptr<desktop::DesktopServer> server);
  ~NumberInputEngine() override;

  void keyEvent(const fcitx::InputMethodEntry& entry, fcitx::KeyEvent& event) override;
  void activate(const fcitx::InputMethodEntry& entry, fcitx::InputContextEvent& event) override;
  void deactivate(const fcitx::InputMethodEntry& entry, fcitx::InputContextEvent& event) override;
  void reset(const fcitx::InputMethodEntry& entry, fcitx::InputContextEvent& event) override;

  ContextState* stateOf(fcitx::InputContext* inputContext);
  // An input-menu item chosen from the status area of a context.
  void activateMenuItem(fcitx::InputContext* inputContext, size_t index);

 private:
  class MenuAction;
  void showMenu(fcitx::InputContext* inputContext, ContextState& state);
  void hideMenu(fcitx::InputContext* inputContext);

  fcitx::Instance* instance_;
  // Declared before the factory: the states it makes refer to it and go first.
  std::unique_ptr<desktop::DesktopServer> server_;
  fcitx::FactoryFor<ContextState> factory_;
  std::vector<std::unique_ptr<MenuAction>> actions_;
  std::unique_ptr<fcitx::HandlerTableEntry<fcitx::EventHandler>> capabilityWatcher_;
  // The server's watch on the defaults file and the word list, in the daemon's event loop.
  std::unique_ptr<fcitx::EventSourceIO> filesWatcher_;
};

}  // namespace numberinput::fcitx5
