// Fcitx5 key events as the engine's key events.
#pragma once

#include <fcitx-utils/key.h>

#include "platform/key_event.h"

namespace numberinput::fcitx5 {

struct MappedKey {
  KeyEvent event;
  // Control, Alt, Super, Hyper or Meta is held: an application shortcut, not typing.
  bool shortcut = false;
  // The key as Fcitx5 gave it: its symbol, its modifier state (Shift, Caps Lock...) and
  // whether it was a release, for handling that needs more than the engine's event.
  fcitx::Key key;
  bool release = false;
};

// A release becomes a key-up event; BackSpace, Return/KP_Enter/ISO_Enter, space/KP_Space,
// Escape and either Shift get the engine's Delete, Return, Space, Escape and Shift codes;
// characters is the key's
// Unicode text, empty for keys that type none (control characters included), so keypad
// digits are digits.
MappedKey mapKey(const fcitx::Key& key, bool isRelease);

}  // namespace numberinput::fcitx5
