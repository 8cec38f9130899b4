// IBus key strokes as the engine's key events.
#pragma once

#include "platform/key_event.h"

namespace numberinput::ibus {

struct MappedKey {
  KeyEvent event;
  // Control, Alt, Super, Hyper or Meta is held: an application shortcut, not typing.
  bool shortcut = false;
};

// keyval is an IBus key symbol, state its modifier mask. A release becomes a key-up event;
// BackSpace, Return/KP_Enter/ISO_Enter and space/KP_Space get the engine's Delete, Return
// and Space codes; characters is the key's Unicode text, empty for keys that type none
// (control characters included), so keypad digits are digits.
MappedKey mapKey(unsigned keyval, unsigned state);

}  // namespace numberinput::ibus
