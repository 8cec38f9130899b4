// The life of one input context's controller under a desktop framework, written once for every
// binding: the controller is made at the context's first activation and kept while the
// context lives; settings another process wrote (the settings program, `numberinput --set`, a
// hand edit) reach it at its next activation, or at its next key between two codes once the
// binding saw the defaults file change, and it takes them keeping what it holds for the
// context; and the rules for private fields and shortcuts.
//
// Deactivation (focus leaving, another input method chosen) drops an unfinished code: the
// digits are not committed (they are a code, not text the user meant to insert), unless the
// binding asks for them (Fcitx5's own lone-Shift direct mode).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "frontends/desktop/context_output.h"
#include "frontends/desktop/desktop_server.h"
#include "platform/input_controller.h"

namespace numberinput {
class NumberInputController;
}

namespace numberinput::desktop {

// What a field asks for, as the binding reads it from its framework.
struct Privacy {
  // A password or PIN field: its keys never reach the engine and it composes nothing.
  bool keysUntouched = false;
  // A field that asks for privacy (a private browsing window) types as usual but teaches the
  // engine nothing.
  bool teachesNothing = false;
};

class ContextCore {
 public:
  ContextCore(DesktopServer& server, ContextOutput& output);
  ~ContextCore();
  ContextCore(const ContextCore&) = delete;
  ContextCore& operator=(const ContextCore&) = delete;

  void activate();
  // clearShown: as ContextOutput::detach. commitCode: the digits of an unfinished code go in as
  // text rather than being dropped.
  void deactivate(bool clearShown, bool commitCode = false);
  bool active() const { return active_; }

  // Called before a key: a change of the defaults file seen since the context last read it
  // takes effect now when nothing is being composed. True when the controller took new
  // settings (a binding shows its menu and mode again).
  bool followSettingsChange();

  // A field turned private, or not: a context that may not compose drops its code.
  void setPrivacy(Privacy privacy);
  const Privacy& privacy() const { return privacy_; }

  // True when consumed. A shortcut (Control, Alt, Super... held) belongs to the application
  // while nothing is composed; during a composition it is swallowed, so that no shortcut acts
  // on a document with a code standing in it.
  bool key(const KeyEvent& event, bool shortcut);
  void candidateClicked(size_t index);
  void previousPage() { pageKey("-"); }
  void nextPage() { pageKey("="); }
  // The client reset its text (a click in the document): the composition ends.
  void dropComposition();
  // The input mode every context shares switches; a code in progress goes in as its digits.
  void toggleDirectMode();
  // The same, from the framework's reset: what was written before no longer stands before the
  // cursor either (context_surrounding.cpp).
  void reset();
  // The text around the cursor as the application tells it (surrounding text; the cursor in
  // characters). What stands before the cursor becomes the context order's context when it
  // changed since the last call, so a stale copy never hides what the engine just committed.
  // Never taken in private fields, nor with the setting off.
  void surroundingText(std::string_view text, size_t cursor);
  bool composing() const;

  // The controller's input menu; null before the first activation.
  Menu* menu() const;
  // An item of the input menu; when it asked for the settings window, the settings program
  // starts. False when there is no such item.
  bool activateMenuItem(size_t index);

  InputController* controller() const { return controller_.get(); }
  NumberInputController* engineController() const;

 private:
  // Reads the defaults file again; a controller holding other values takes them (its
  // composition dropped, its context kept). True then.
  bool takeSettingsChange();
  void applyPrivacy();
  // dropComposition() without the send: for paths that send at their end.
  void dropCode();
  void pageKey(const char* key);
  // The context order's context goes with the focus: the next surrounding text counts anew.
  void forgetSurroundingText();

  DesktopServer& server_;
  ContextOutput& output_;
  std::unique_ptr<InputController> controller_;
  Privacy privacy_;
  bool active_ = false;
  // The server's count of changes to the defaults file when this context last read it.
  uint64_t settingsSeen_ = 0;
  // The surrounding text last seen, and its cursor.
  std::string surroundingSeen_;
  size_t surroundingCursor_ = 0;
};

}  // namespace numberinput::desktop
