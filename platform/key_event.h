// A key stroke as the engine sees it. Each binding maps its own key codes onto the few codes
// the engine dispatches on.
#pragma once

#include <cstdint>
#include <string>

namespace numberinput {

struct KeyEvent {
  static constexpr int kKeyDown = 10;
  static constexpr int kKeyUp = 11;

  static constexpr uint16_t kDelete = 51;
  static constexpr uint16_t kReturn = 36;
  static constexpr uint16_t kSpace = 49;
  static constexpr uint16_t kEscape = 53;
  // The forward Delete key (Backspace is kDelete).
  static constexpr uint16_t kForwardDelete = 117;
  // The Shift key itself (either one), pressed or released: bindings pass both, so that the
  // engine can tell Shift pressed and released alone from Shift held for another key.
  static constexpr uint16_t kShift = 56;
  // Any key that is none of the above.
  static constexpr uint16_t kOther = 0xFFFF;

  int type = kKeyDown;
  std::string characters;  // UTF-8 text the key produces
  uint16_t keyCode = kOther;
};

}  // namespace numberinput
