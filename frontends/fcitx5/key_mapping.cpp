/*
 * Translates a Fcitx5 key into the engine's event in two independent parts, a key code for the few
 * keys with a special role and the text the key types. Modifiers don't change either part; they
 * only set the shortcut flag.
 */
#include "frontends/fcitx5/key_mapping.h"

#include <fcitx-utils/keysym.h>
#include <fcitx-utils/utf8.h>

namespace numberinput::fcitx5 {
namespace {

// Shift and Caps Lock are left out because they take part in ordinary typing.
const fcitx::KeyStates kShortcutStates{fcitx::KeyState::Ctrl,  fcitx::KeyState::Alt,
                                       fcitx::KeyState::Super, fcitx::KeyState::Super2,
                                       fcitx::KeyState::Hyper, fcitx::KeyState::Hyper2,
                                       fcitx::KeyState::Meta};

uint16_t keyCodeFor(fcitx::KeySym sym) {
  switch (sym) {
    case FcitxKey_BackSpace:
      return KeyEvent::kDelete;
    case FcitxKey_Return:
    case FcitxKey_KP_Enter:
    case FcitxKey_ISO_Enter:
      return KeyEvent::kReturn;
    case FcitxKey_space:
    case FcitxKey_KP_Space:
      return KeyEvent::kSpace;
    case FcitxKey_Escape:
      return KeyEvent::kEscape;
    case FcitxKey_Shift_L:
    case FcitxKey_Shift_R:
      return KeyEvent::kShift;
    default:
      return KeyEvent::kOther;
  }
}

std::string charactersFor(fcitx::KeySym sym) {
  if (sym == FcitxKey_KP_Space) return " ";
  // Keypad 5 becomes "5" with code kOther, while Return maps to 0x0D and so has code kReturn but
  // no text. The second range drops Delete and the C1 controls, 0x7F to 0x9F.
  uint32_t c = fcitx::Key::keySymToUnicode(sym);
  // Control characters (Return's CR, Escape, Delete) type nothing.
  if (c == 0 || c < 0x20 || (c >= 0x7F && c < 0xA0) || !fcitx::utf8::UCS4IsValid(c)) return {};
  return fcitx::utf8::UCS4ToUTF8(c);
}

}  // namespace

MappedKey mapKey(const fcitx::Key& key, bool isRelease) {
  MappedKey mapped;
  mapped.key = key;
  mapped.release = isRelease;
  mapped.event.type = isRelease ? KeyEvent::kKeyUp : KeyEvent::kKeyDown;
  mapped.event.keyCode = keyCodeFor(key.sym());
  mapped.event.characters = charactersFor(key.sym());
  mapped.shortcut = key.states().testAny(kShortcutStates);
  return mapped;
}

}  // namespace numberinput::fcitx5
