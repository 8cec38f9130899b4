// Keys as the desktop frameworks deliver them, written once for both: the engine's key event
// each must become, run through each binding's mapKey, and the keys a running front end gives
// back to the application. IBus and Fcitx5 both name keys by X key symbols; the modifier state
// of mapKey is each framework's own (a test turns Held into it), while both daemons carry the
// X state bits over their wire.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/key_event.h"

namespace numberinput::testing {

// The modifiers a case holds.
enum class Held { kNone, kNumLock, kShift, kCtrl, kAlt, kSuper, kHyper, kMeta, kCapsAndNumLock };

struct KeyMappingCase {
  const char* name;
  uint32_t keysym;
  Held held;
  bool release;
  int type;
  uint16_t keyCode;
  std::string characters;
  bool shortcut;  // an application shortcut, not typing
};

inline std::vector<KeyMappingCase> keyMappingCases() {
  const int down = KeyEvent::kKeyDown;
  const int up = KeyEvent::kKeyUp;
  const uint16_t other = KeyEvent::kOther;
  const Held none = Held::kNone;
  return {
      {"digit", 0x35, none, false, down, other, "5", false},
      {"keypad digit", 0xffb3, Held::kNumLock, false, down, other, "3", false},
      {"Arabic-Indic digit", 0x1000663, none, false, down, other, "\u0663", false},
      {"BackSpace", 0xff08, none, false, down, KeyEvent::kDelete, "", false},
      {"Return", 0xff0d, none, false, down, KeyEvent::kReturn, "", false},
      {"keypad Enter", 0xff8d, none, false, down, KeyEvent::kReturn, "", false},
      {"ISO Enter", 0xfe34, none, false, down, KeyEvent::kReturn, "", false},
      {"space", 0x20, none, false, down, KeyEvent::kSpace, " ", false},
      {"keypad space", 0xff80, none, false, down, KeyEvent::kSpace, " ", false},
      {"equal", 0x3d, none, false, down, other, "=", false},
      {"comma", 0x2c, none, false, down, other, ",", false},
      {"shifted period", 0x3e, Held::kShift, false, down, other, ">", false},
      {"Escape types nothing", 0xff1b, none, false, down, KeyEvent::kEscape, "", false},
      {"Tab types nothing", 0xff09, none, false, down, other, "", false},
      {"forward Delete types nothing", 0xffff, none, false, down, KeyEvent::kForwardDelete, "",
       false},
      {"keypad Delete", 0xff9f, none, false, down, KeyEvent::kForwardDelete, "", false},
      {"arrow", 0xff51, none, false, down, other, "", false},
      {"left Shift", 0xffe1, none, false, down, KeyEvent::kShift, "", false},
      {"right Shift released", 0xffe2, Held::kShift, true, up, KeyEvent::kShift, "", false},
      {"bare modifier", 0xffe3, none, false, down, other, "", false},
      {"no key symbol", 0, none, false, down, other, "", false},
      {"out of range", 0xffffff, none, false, down, other, "", false},
      {"Chinese character", 0x1004e2d, none, false, down, other, "中", false},
      {"release", 0x35, none, true, up, other, "5", false},
      {"Ctrl", 0x63, Held::kCtrl, false, down, other, "c", true},
      {"Alt", 0x31, Held::kAlt, false, down, other, "1", true},
      {"Super", 0x31, Held::kSuper, false, down, other, "1", true},
      {"Hyper", 0x31, Held::kHyper, false, down, other, "1", true},
      {"Meta", 0x31, Held::kMeta, false, down, other, "1", true},
      {"Caps and Num Lock are no shortcut", 0x31, Held::kCapsAndNumLock, false, down, other, "1",
       false},
  };
}

// What every binding's MappedKey holds: the engine's event and whether it is a shortcut.
template <typename MappedKey>
void expectMapped(const MappedKey& mapped, const KeyMappingCase& c) {
  EXPECT_EQ(mapped.event.type, c.type);
  EXPECT_EQ(mapped.event.keyCode, c.keyCode);
  EXPECT_EQ(mapped.event.characters, c.characters);
  EXPECT_EQ(mapped.shortcut, c.shortcut);
}

// X modifier state bits, as both daemons carry them.
inline constexpr uint32_t kControlState = 1 << 2;
inline constexpr uint32_t kAltState = 1 << 3;    // Mod1
inline constexpr uint32_t kSuperState = 1 << 6;  // Mod4

struct WireKey {
  const char* name;
  uint32_t keysym;
  uint32_t state;
};

// Keys that are not the engine's while nothing is composed.
inline std::vector<WireKey> keysPassedWhenIdle() {
  return {
      {"=", 0x3d, 0},
      {"-", 0x2d, 0},
      {",", 0x2c, 0},
      {"space", 0x20, 0},
      {"Return", 0xff0d, 0},
      {"BackSpace", 0xff08, 0},
      {"Escape", 0xff1b, 0},
      {"Ctrl-c", 0x63, kControlState},
      {"Ctrl-1", 0x31, kControlState},
      {"Alt-2", 0x32, kAltState},
      {"Super-3", 0x33, kSuperState},
      {"no key symbol", 0, 0},
      {"unknown key symbol", 0xffffff, 0},
  };
}

// Presses and releases each of keysPassedWhenIdle, and a digit's release, in a context where
// nothing is composed: the front end must give every one back to the application (press and
// release return whether the front end took the key).
template <typename Context>
void expectKeysPassedWhenIdle(Context& context) {
  for (const WireKey& c : keysPassedWhenIdle()) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(context.press(c.keysym, c.state));
    EXPECT_FALSE(context.release(c.keysym, c.state));
  }
  EXPECT_FALSE(context.release(0x32)) << "release of 2";
}

}  // namespace numberinput::testing
