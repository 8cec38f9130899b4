// The keys of the desktop frameworks as the engine's key events. IBus and Fcitx5 both name
// keys by X key symbols, so one table serves both; each binding reads the symbol, its Unicode
// text and the modifier state with its own framework's calls.
#pragma once

#include <cstdint>
#include <string>

#include "platform/key_event.h"

namespace numberinput::desktop {

// BackSpace, Return/KP_Enter/ISO_Enter, space/KP_Space, Escape, Delete/KP_Delete and either
// Shift get the engine's Delete, Return, Space, Escape, forward Delete and Shift codes; every
// other key kOther.
uint16_t keyCodeForKeysym(uint32_t keysym);

// The text a key types: codePoint (the framework's reading of the symbol) in UTF-8, " " for
// KP_Space, empty for keys that type none (no code point, control characters, invalid ones),
// so keypad digits are digits.
std::string textForKey(uint32_t keysym, uint32_t codePoint);

// A key event of the engine; release: a key-up.
KeyEvent keyEventFor(uint32_t keysym, uint32_t codePoint, bool release);

}  // namespace numberinput::desktop
