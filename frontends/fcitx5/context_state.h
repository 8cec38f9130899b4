// The state Fcitx5 keeps for each input context (an input-context property): the context's
// own NumberInputController, made at its first activation and dropped with the context, and
// what it shows.
//
// Deactivation (focus leaving, or another input method chosen) drops an unfinished code: the
// preedit and list are cleared and the digits are not committed (they are a code, not text
// the user meant to insert). The one exception is Fcitx5's own direct mode, the lone-Shift
// switch to the keyboard layout: there the digits typed so far go in as text, as they do
// when the engine's direct mode is switched on elsewhere. Password contexts get every key
// untouched; sensitive ones (private browsing) type as usual but teach the engine nothing.
#pragma once

#include <fcitx/inputcontext.h>
#include <fcitx/inputcontextproperty.h>

#include <memory>

#include "frontends/fcitx5/candidate_list.h"
#include "frontends/fcitx5/context_output.h"
#include "frontends/fcitx5/key_mapping.h"
#include "platform/input_controller.h"

namespace numberinput {
class NumberInputController;
}

namespace numberinput::fcitx5 {

class ContextState : public fcitx::InputContextProperty, public PanelActions {
 public:
  // The name the property is registered under.
  static constexpr const char* kPropertyName = "numberinput-context";

  ContextState(Server& server, fcitx::InputContext& inputContext);
  ~ContextState() override;
  ContextState(const ContextState&) = delete;
  ContextState& operator=(const ContextState&) = delete;

  // The input method became the context's current one while it has focus. Settings another
  // process changed since the controller was made take effect now.
  void activate();
  // commitCode: the digits of an unfinished code are committed rather than dropped.
  void deactivate(bool commitCode = false);
  // The client reset its text (a click in the document): the composition ends.
  void reset();
  // True when the key was consumed.
  bool keyEvent(const MappedKey& key);
  // The context's capabilities changed: a context that turned private drops its code.
  void capabilitiesChanged();

  // A password or sensitive field: nothing of it is logged or learned.
  bool isPrivate() const;
  // A password field: its keys never reach the engine.
  bool isPassword() const;
  bool isActive() const { return active_; }
  bool composing() const;
  // The controller's input menu; null before the first activation.
  Menu* menu();
  void activateMenuItem(size_t index);

  void candidateClicked(size_t index) override;
  void previousPage() override;
  void nextPage() override;

  NumberInputController* engineController() const;
  const ContextOutput& output() const { return output_; }

 private:
  void dropComposition();
  void commitCode();
  void updatePrivateField();
  bool settingsChangedSinceCreation() const;
  void pageKey(const char* key);

  Server& server_;
  fcitx::InputContext& inputContext_;
  ContextOutput output_;
  // Declared after output_: it refers to it and goes first.
  std::unique_ptr<InputController> controller_;
  bool active_ = false;
};

// The state of an input context, through the property registered under kPropertyName; null
// when the addon is gone.
PanelActions* panelActionsOf(fcitx::InputContext& inputContext);

}  // namespace numberinput::fcitx5
