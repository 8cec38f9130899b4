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
//   CR LF             one Return (as CR alone and LF alone are)
// Anything else between "<" and ">" is an error, and so is text that is not valid UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_event.h"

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

// Reads a key script that arrives in pieces (standard input), so that each key is played as
// soon as it is there and the script is never held whole.
class KeyScriptReader {
 public:
  // Appends the steps that are complete. False and a message in *error when the script is
  // malformed; the reader then takes nothing more.
  bool feed(std::string_view bytes, std::vector<ScriptStep>& steps, std::string* error = nullptr);
  // The end of the script: the steps still held back. With endsLine, the line end that
  // closes the last line of a file or an echo (LF or CR LF) is no key; a CR alone is Return.
  bool finish(std::vector<ScriptStep>& steps, std::string* error = nullptr, bool endsLine = true);

 private:
  // Decodes steps from the front of pending_ while they are complete.
  bool decode(bool final, std::vector<ScriptStep>& steps, std::string* error);

  std::string pending_;
  size_t offset_ = 0;  // of pending_'s first byte in the whole script
  bool failed_ = false;
};

// The key event for one typed character (a blank is Space).
KeyEvent keyForCharacter(const std::string& character);

}  // namespace numberinput
