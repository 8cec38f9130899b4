/*
 * Turns a textual script into a list of steps that a host can play one after the other.
 * parseKeyScript walks the bytes once: a "<" opens a name that runs to the next ">", and anything
 * else is taken as one UTF-8 character and goes through keyForCharacter. The first malformed part
 * ends the parse without any steps, so half a script is not handed out.
 */
#include "app/platform/key_script.h"

#include <map>

namespace numberinput {

// The text stays as given: "\n" gets the Return key code but keeps "\n", whereas the named
// <Return> carries "\r".
KeyEvent keyForCharacter(const std::string& character) {
  KeyEvent event;
  event.characters = character;
  if (character == " ")
    event.keyCode = KeyEvent::kSpace;
  else if (character == "\r" || character == "\n")
    event.keyCode = KeyEvent::kReturn;
  else if (character == "\x7f" || character == "\b")
    event.keyCode = KeyEvent::kDelete;
  return event;
}

std::optional<std::vector<ScriptStep>> parseKeyScript(const std::string& script,
                                                      std::string* error) {
  // Built on the first call and reused after that. Lookups are case-sensitive, so "<esc>" is an
  // unknown key.
  static const std::map<std::string, KeyEvent> named = {
      {"Return", {KeyEvent::kKeyDown, "\r", KeyEvent::kReturn}},
      {"Enter", {KeyEvent::kKeyDown, "\r", KeyEvent::kReturn}},
      {"BS", {KeyEvent::kKeyDown, "\x7f", KeyEvent::kDelete}},
      {"Backspace", {KeyEvent::kKeyDown, "\x7f", KeyEvent::kDelete}},
      {"Space", {KeyEvent::kKeyDown, " ", KeyEvent::kSpace}},
      {"Esc", {KeyEvent::kKeyDown, "\x1b", KeyEvent::kEscape}},
      {"Tab", {KeyEvent::kKeyDown, "\t", KeyEvent::kOther}},
      {"Up", {KeyEvent::kKeyDown, "", KeyEvent::kOther}},
      {"Down", {KeyEvent::kKeyDown, "", KeyEvent::kOther}},
      {"Left", {KeyEvent::kKeyDown, "", KeyEvent::kOther}},
      {"Right", {KeyEvent::kKeyDown, "", KeyEvent::kOther}},
      {"Del", {KeyEvent::kKeyDown, "", KeyEvent::kOther}},
      {"lt", {KeyEvent::kKeyDown, "<", KeyEvent::kOther}},
      {"ShiftDown", {KeyEvent::kKeyDown, "", KeyEvent::kShift}},
      {"ShiftUp", {KeyEvent::kKeyUp, "", KeyEvent::kShift}},
  };
  auto fail = [&](const std::string& message) -> std::optional<std::vector<ScriptStep>> {
    if (error) *error = message;
    return std::nullopt;
  };
  std::vector<ScriptStep> steps;
  size_t i = 0;
  while (i < script.size()) {
    ScriptStep step;
    if (script[i] == '<') {
      // For "<BS>a" with i at 0, close is 3, the name is the two bytes from offset 1, and i moves
      // on to 4.
      size_t close = script.find('>', i);
      if (close == std::string::npos) return fail("unclosed '<' at offset " + std::to_string(i));
      std::string name = script.substr(i + 1, close - i - 1);
      step.label = "<" + name + ">";
      i = close + 1;
      if (name == "Menu") {
        step.kind = ScriptStep::Kind::kMenu;
      } else if (name == "Shift") {
        step.event = {KeyEvent::kKeyDown, "", KeyEvent::kShift};
        // The press is stored here; the same step, turned into a release, is stored by the
        // push_back that ends the loop.
        steps.push_back(step);
        step.event.type = KeyEvent::kKeyUp;
      } else if (name.rfind("Click:", 0) == 0) {
        std::string number = name.substr(6);
        // Exactly one digit passes, so "<Click:10>" fails like "<Click:0>"; "<Click:3>" gives
        // clickIndex 2.
        if (number.size() != 1 || number[0] < '1' || number[0] > '9')
          return fail("bad click " + step.label + ": entries are numbered 1 to 9");
        step.kind = ScriptStep::Kind::kClick;
        step.clickIndex = static_cast<size_t>(number[0] - '1');
      } else {
        auto found = named.find(name);
        if (found == named.end()) return fail("unknown key " + step.label);
        step.event = found->second;
      }
    } else {
      unsigned char c = static_cast<unsigned char>(script[i]);
      // The lead byte alone gives the length: 0xE4 & 0xF0 is 0xE0, so three bytes form one step.
      // The next line shortens a character that the script's end cuts off.
      size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
      if (i + n > script.size()) n = script.size() - i;
      step.label = script.substr(i, n);
      step.event = keyForCharacter(step.label);
      i += n;
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

}  // namespace numberinput
