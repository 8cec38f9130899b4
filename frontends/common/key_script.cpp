/*
 * Turns script text into key steps, with one decoder for whole strings and for pieces. feed()
 * appends to pending_ and decode() takes complete steps off its front, leaving an unfinished name,
 * character or line end for the next call; finish() decodes that rest, when there is nothing more
 * to wait for. After an error, failed_ stays set and further calls return false without a message.
 */
#include "frontends/common/key_script.h"

#include <algorithm>
#include <map>

#include "platform/text.h"
#include "platform/utf8.h"

namespace numberinput {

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

namespace {

// The longest name between "<" and ">" that means anything; a longer one is never closed.
constexpr size_t kLongestName = 16;

// Menu, Shift and Click are not in this table: decode() handles them itself, since none of them is
// a single key event.
const std::map<std::string, KeyEvent>& namedKeys() {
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
      {"Del", {KeyEvent::kKeyDown, "", KeyEvent::kForwardDelete}},
      {"lt", {KeyEvent::kKeyDown, "<", KeyEvent::kOther}},
      {"ShiftDown", {KeyEvent::kKeyDown, "", KeyEvent::kShift}},
      {"ShiftUp", {KeyEvent::kKeyUp, "", KeyEvent::kShift}},
  };
  return named;
}

}  // namespace

bool KeyScriptReader::feed(std::string_view bytes, std::vector<ScriptStep>& steps,
                           std::string* error) {
  if (failed_) return false;
  pending_.append(bytes);
  return decode(false, steps, error);
}

bool KeyScriptReader::finish(std::vector<ScriptStep>& steps, std::string* error, bool endsLine) {
  if (failed_) return false;
  if (endsLine) {
    // At most one line end is taken off. For "5\n\n" feed() has already made the first LF a Return
    // and held back the second, which goes here.
    if (pending_.size() >= 2 && pending_.compare(pending_.size() - 2, 2, "\r\n") == 0)
      pending_.resize(pending_.size() - 2);
    else if (!pending_.empty() && pending_.back() == '\n')
      pending_.pop_back();
  }
  return decode(true, steps, error);
}

bool KeyScriptReader::decode(bool final, std::vector<ScriptStep>& steps, std::string* error) {
  auto fail = [&](const std::string& message) {
    if (error) *error = message;
    failed_ = true;
    return false;
  };
  size_t i = 0;
  while (i < pending_.size()) {
    ScriptStep step;
    const size_t at = offset_ + i;
    unsigned char c = static_cast<unsigned char>(pending_[i]);
    size_t used = 0;
    if (c == '<') {
      size_t close = pending_.find('>', i);
      if (close == std::string::npos) {
        // A '<' with up to 16 bytes after it waits for its '>'; the 17th without one is an error,
        // so a stray '<' cannot hold back the rest of the script.
        if (!final && pending_.size() - i - 1 <= kLongestName) break;  // still arriving
        return fail("unclosed '<' at offset " + std::to_string(at));
      }
      std::string name = pending_.substr(i + 1, close - i - 1);
      step.label = "<" + name + ">";
      used = close - i + 1;
      if (name == "Menu") {
        step.kind = ScriptStep::Kind::kMenu;
      } else if (name == "Shift") {
        // The press is pushed here as a copy, because the same step, turned into the release, goes
        // through the push at the loop's end.
        step.event = {KeyEvent::kKeyDown, "", KeyEvent::kShift};
        steps.push_back(step);
        step.event.type = KeyEvent::kKeyUp;
      } else if (name.rfind("Click:", 0) == 0) {
        std::string number = name.substr(6);
        // Exactly one digit is taken: "<Click:3>" gives clickIndex 2, while "<Click:0>" and
        // "<Click:10>" are errors.
        if (number.size() != 1 || number[0] < '1' || number[0] > '9')
          return fail("bad click " + step.label + ": entries are numbered 1 to 9");
        step.kind = ScriptStep::Kind::kClick;
        step.clickIndex = static_cast<size_t>(number[0] - '1');
      } else {
        auto found = namedKeys().find(name);
        if (found == namedKeys().end()) return fail("unknown key " + step.label);
        step.event = found->second;
      }
    } else if (c == '\r' || c == '\n') {
      // CR LF is one Return; so that the LF is not a second one, wait for the byte after CR.
      // A line end at the end of what came so far may be the end of the script, where it is
      // no key (finish() decides): hold it back until more comes.
      used = c == '\r' && i + 1 < pending_.size() && pending_[i + 1] == '\n' ? 2 : 1;
      if (!final && i + used == pending_.size()) break;
      step.label = pending_.substr(i, used);
      // For CR LF the event carries the CR alone, while the label keeps both bytes.
      step.event = keyForCharacter(std::string(1, static_cast<char>(c)));
    } else if (c == 0) {
      return fail("a NUL byte at offset " + std::to_string(at) + ": this is no key script");
    } else {
      // A byte that starts no character is a fault of its own: no need to wait for more.
      used = std::max<size_t>(utf8::sequenceLength(pending_[i]), 1);
      if (i + used > pending_.size()) {
        if (!final) break;  // the rest of the character is still to come
        // A character cut off by the script's end is clipped to the bytes there are, and the check
        // below then reports it as invalid.
        used = pending_.size() - i;
      }
      step.label = pending_.substr(i, used);
      if (!text::isValidUtf8(step.label))
        return fail("the key script is not valid UTF-8 (at offset " + std::to_string(at) + ")");
      step.event = keyForCharacter(step.label);
    }
    steps.push_back(std::move(step));
    i += used;
  }
  // An error returns before this point; the steps decoded ahead of the bad one are then already in
  // the caller's vector.
  pending_.erase(0, i);
  offset_ += i;
  return true;
}

std::optional<std::vector<ScriptStep>> parseKeyScript(const std::string& script,
                                                      std::string* error) {
  KeyScriptReader reader;
  std::vector<ScriptStep> steps;
  // endsLine is false: a line end that closes the string is a Return like any other.
  if (!reader.feed(script, steps, error) || !reader.finish(steps, error, false))
    return std::nullopt;
  return steps;
}

}  // namespace numberinput
