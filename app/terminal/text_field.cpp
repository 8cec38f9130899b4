#include "app/terminal/text_field.h"

#include "app/platform/text.h"

namespace numberinput {

Range TextField::markedRange() {
  if (marked_.empty()) return Range{};
  return Range{text::utf16Length(text_), text::utf16Length(marked_)};
}

void TextField::setMarkedText(const std::string& text, Range, Range) {
  marked_ = text;
}

void TextField::insertText(const std::string& text, Range) {
  // The commit replaces the marked text, as the replacement range {kNotFound, kNotFound} asks.
  marked_.clear();
  text_ += text;
  committed_ += text;
}

void TextField::typeKey(const KeyEvent& event) {
  if (event.type != KeyEvent::kKeyDown) return;  // a release types nothing
  if (event.keyCode == KeyEvent::kReturn) {
    text_ += '\n';
  } else if (event.keyCode == KeyEvent::kDelete) {
    eraseLastCharacter(text_);
  } else if (!event.characters.empty()) {
    // Control characters (Esc) are commands to a text field, not text.
    for (char c : event.characters) {
      unsigned char u = static_cast<unsigned char>(c);
      if ((u < 0x20 && c != '\t') || u == 0x7f) return;
    }
    text_ += event.characters;
  }
}

std::string TextField::takeCommitted() {
  std::string taken;
  taken.swap(committed_);
  return taken;
}

void eraseLastCharacter(std::string& text) {
  size_t end = text.size();
  while (end > 0) {
    --end;
    if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) break;
  }
  text.resize(end);
}

}  // namespace numberinput
