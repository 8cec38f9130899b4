// A key script: a string that stands for a sequence of key strokes, for scripted runs and tests.
//
//   any character     that key (a blank is Space)
//   <Return> <Enter>  Return          <BS> <Backspace>  Delete/Backspace
//   <Space>           Space           <Esc> <Tab> <Up> <Down> <Left> <Right> <Del>  keys
//                                     that produce no text of their own
//   <Click:N>         a click on entry N (1-9) of the shown panel page
//   <Menu>            the input menu's item
//   <Shift>           Shift pressed and released alone (two steps: press, release)
//   <ShiftDown> <ShiftUp>  Shift pressed, released: "<ShiftDown>A<ShiftUp>" is a capital
//   <lt>              the character "<"
// Anything else between "<" and ">" is an error.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/platform/key_event.h"

namespace numberinput {

struct ScriptStep {
  enum class Kind { kKey, kClick, kMenu };
  Kind kind = Kind::kKey;
  KeyEvent event;
  size_t clickIndex = 0;  // 0-based
  std::string label;      // as written in the script
};

// Empty result and a message in *error when the script is malformed.
std::optional<std::vector<ScriptStep>> parseKeyScript(const std::string& script,
                                                      std::string* error = nullptr);

// The key event for one typed character (a blank is Space).
KeyEvent keyForCharacter(const std::string& character);

}  // namespace numberinput
