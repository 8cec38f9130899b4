/*
 * Turns one IBus key stroke into the engine's key event plus a shortcut flag. mapKey looks the key
 * symbol up twice, once for a key code and once for its UTF-8 text, while the modifier mask
 * decides press or release and the flag. No state is kept between strokes.
 */
#include "frontends/ibus/key_mapping.h"

#include <ibus.h>

namespace numberinput::ibus {
namespace {

// Shift is left out because it only picks another character: Shift with a letter is still typing.
constexpr unsigned kShortcutMask = IBUS_CONTROL_MASK | IBUS_MOD1_MASK | IBUS_MOD4_MASK |
                                   IBUS_SUPER_MASK | IBUS_HYPER_MASK | IBUS_META_MASK;

uint16_t keyCodeFor(unsigned keyval) {
  switch (keyval) {
    case IBUS_KEY_BackSpace:
      return KeyEvent::kDelete;
    case IBUS_KEY_Return:
    case IBUS_KEY_KP_Enter:
    case IBUS_KEY_ISO_Enter:
      return KeyEvent::kReturn;
    case IBUS_KEY_space:
    case IBUS_KEY_KP_Space:
      return KeyEvent::kSpace;
    case IBUS_KEY_Escape:
      return KeyEvent::kEscape;
    case IBUS_KEY_Shift_L:
    case IBUS_KEY_Shift_R:
      return KeyEvent::kShift;
    default:
      return KeyEvent::kOther;
  }
}

std::string charactersFor(unsigned keyval) {
  if (keyval == IBUS_KEY_KP_Space) return " ";
  gunichar c = ibus_keyval_to_unicode(keyval);
  // Control characters (Return's CR, Escape, Delete) type nothing.
  if (c == 0 || g_unichar_iscntrl(c) || !g_unichar_validate(c)) return {};
  char utf8[8];
  int n = g_unichar_to_utf8(c, utf8);
  // g_unichar_to_utf8 writes no terminating NUL, so the length it returned must bound the string.
  return std::string(utf8, static_cast<size_t>(n));
}

}  // namespace

MappedKey mapKey(unsigned keyval, unsigned state) {
  MappedKey mapped;
  mapped.event.type = (state & IBUS_RELEASE_MASK) ? KeyEvent::kKeyUp : KeyEvent::kKeyDown;
  mapped.event.keyCode = keyCodeFor(keyval);
  mapped.event.characters = charactersFor(keyval);
  mapped.shortcut = (state & kShortcutMask) != 0;
  return mapped;
}

}  // namespace numberinput::ibus
