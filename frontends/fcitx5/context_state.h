// The state Fcitx5 keeps for each input context (an input-context property): what the context
// shows and its controller's life (desktop::ContextCore), made at its first activation and
// dropped with the context.
//
// Deactivation drops an unfinished code (see ContextCore). The one exception is Fcitx5's own
// direct mode, the lone-Shift switch to the keyboard layout: there the digits typed so far go
// in as text, as they do when the engine's direct mode is switched on elsewhere. Password
// contexts get every key untouched; sensitive ones (private browsing) type as usual but teach
// the engine nothing.
#pragma once

#include <fcitx/inputcontext.h>
#include <fcitx/inputcontextproperty.h>

#include "frontends/desktop/context_core.h"
#include "frontends/fcitx5/candidate_list.h"
#include "frontends/fcitx5/context_output.h"
#include "frontends/fcitx5/key_mapping.h"

namespace numberinput::fcitx5 {

class ContextState : public fcitx::InputContextProperty, public PanelActions {
 public:
  // The name the property is registered under.
  static constexpr const char* kPropertyName = "numberinput-context";

  ContextState(desktop::DesktopServer& server, fcitx::InputContext& inputContext);
  ~ContextState() override;
  ContextState(const ContextState&) = delete;
  ContextState& operator=(const ContextState&) = delete;

  // The input method became the context's current one while it has focus. Settings another
  // process changed since the controller was made take effect now.
  void activate();
  // commitCode: the digits of an unfinished code are committed rather than dropped.
  void deactivate(bool commitCode = false);
  // The client reset its text (a click in the document): the composition ends.
  void reset() { core_.reset(); }
  // True when the key was consumed.
  bool keyEvent(const MappedKey& key);
  // The context's capabilities changed: a context that turned private drops its code.
  void capabilitiesChanged();

  // A password or sensitive field: nothing of it is logged or learned.
  bool isPrivate() const;
  bool isActive() const { return core_.active(); }
  bool composing() const { return core_.composing(); }
  // The controller's input menu; null before the first activation.
  Menu* menu() { return core_.menu(); }
  void activateMenuItem(size_t index) { core_.activateMenuItem(index); }

  void candidateClicked(size_t index) override { core_.candidateClicked(index); }
  void previousPage() override { core_.previousPage(); }
  void nextPage() override { core_.nextPage(); }

  NumberInputController* engineController() const { return core_.engineController(); }
  const ContextOutput& output() const { return output_; }

 private:
  desktop::Privacy privacy() const;
  // Hands the application's text before the cursor to the context order, where it offers it.
  void readSurroundingText();

  fcitx::InputContext& inputContext_;
  ContextOutput output_;
  // Declared after output_: it refers to it and goes first.
  desktop::ContextCore core_;
};

// The state of an input context, through the property registered under kPropertyName; null
// when the addon is gone.
PanelActions* panelActionsOf(fcitx::InputContext& inputContext);

}  // namespace numberinput::fcitx5
