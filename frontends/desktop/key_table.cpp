/*
 * Builds an engine key event from a key symbol and its code point. The key code comes from a table
 * and the text from the code point, each without regard to the other, so a key may have both, as
 * space does, or kOther with text, as a letter does. No state is kept between keys.
 */
#include "frontends/desktop/key_table.h"

#include "platform/utf8.h"

namespace numberinput::desktop {
namespace {

// X key symbols (X11/keysymdef.h), the names both frameworks use.
constexpr uint32_t kBackSpace = 0xff08;
constexpr uint32_t kReturn = 0xff0d;
constexpr uint32_t kKeypadEnter = 0xff8d;
constexpr uint32_t kIsoEnter = 0xfe34;
constexpr uint32_t kSpace = 0x0020;
constexpr uint32_t kKeypadSpace = 0xff80;
constexpr uint32_t kEscape = 0xff1b;
constexpr uint32_t kForwardDelete = 0xffff;
constexpr uint32_t kKeypadDelete = 0xff9f;
constexpr uint32_t kShiftLeft = 0xffe1;
constexpr uint32_t kShiftRight = 0xffe2;

struct KeyOfSymbol {
  uint32_t keysym;
  uint16_t keyCode;
};
// Several symbols may share a code, but each symbol stands here once, so the order of the rows
// does not matter.
constexpr KeyOfSymbol kKeys[] = {
    {kBackSpace, KeyEvent::kDelete},
    {kReturn, KeyEvent::kReturn},
    {kKeypadEnter, KeyEvent::kReturn},
    {kIsoEnter, KeyEvent::kReturn},
    {kSpace, KeyEvent::kSpace},
    {kKeypadSpace, KeyEvent::kSpace},
    {kEscape, KeyEvent::kEscape},
    {kForwardDelete, KeyEvent::kForwardDelete},
    {kKeypadDelete, KeyEvent::kForwardDelete},
    {kShiftLeft, KeyEvent::kShift},
    {kShiftRight, KeyEvent::kShift},
};

}  // namespace

uint16_t keyCodeForKeysym(uint32_t keysym) {
  for (const KeyOfSymbol& key : kKeys) {
    if (key.keysym == keysym) return key.keyCode;
  }
  return KeyEvent::kOther;
}

std::string textForKey(uint32_t keysym, uint32_t codePoint) {
  // Tested before the code point, so this key types a blank even when the framework gives it none.
  if (keysym == kKeypadSpace) return " ";
  // Control characters (Return's CR, Escape, Delete) type nothing.
  const bool control = codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0);
  // Code point 0, a key without text, ends here too; 0xA0 is the first value past the second range
  // that types again.
  if (control) return {};
  // A surrogate or a value beyond Unicode types nothing either.
  return utf8::encode(codePoint);
}

KeyEvent keyEventFor(uint32_t keysym, uint32_t codePoint, bool release) {
  KeyEvent event;
  event.type = release ? KeyEvent::kKeyUp : KeyEvent::kKeyDown;
  event.keyCode = keyCodeForKeysym(keysym);
  event.characters = textForKey(keysym, codePoint);
  return event;
}

}  // namespace numberinput::desktop
