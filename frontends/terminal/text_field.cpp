#include "frontends/terminal/text_field.h"

#include "platform/text.h"
#include "platform/utf8.h"

namespace numberinput {

Range TextField::markedRange() {
  if (frame_->marked.empty()) return Range{};
  return Range{textUnits_, text::utf16Length(frame_->marked)};
}

void TextField::setMarkedText(const std::string& text, Range selectionRange, Range) {
  frame_->setMarked(text, selectionRange);
}

void TextField::insertText(const std::string& text, Range) {
  // The commit replaces the marked text, as the replacement range {kNotFound, kNotFound} asks.
  frame_->addCommit(text);
  text_ += text;
  textUnits_ += text::utf16Length(text);
}

void TextField::typeKey(const KeyEvent& event) {
  if (event.type != KeyEvent::kKeyDown) return;  // a release types nothing
  if (event.keyCode == KeyEvent::kReturn) {
    text_ += '\n';
    ++textUnits_;
  } else if (event.keyCode == KeyEvent::kDelete) {
    size_t before = text_.size();
    eraseLastCharacter(text_);
    // A character of four UTF-8 bytes lies outside the BMP: two UTF-16 units.
    size_t removed = before - text_.size();
    textUnits_ -= removed == 0 ? 0 : removed == 4 ? 2 : 1;
  } else if (!event.characters.empty()) {
    // Control characters (Esc) are commands to a text field, not text.
    for (char c : event.characters) {
      unsigned char u = static_cast<unsigned char>(c);
      if ((u < 0x20 && c != '\t') || u == 0x7f) return;
    }
    text_ += event.characters;
    textUnits_ += text::utf16Length(event.characters);
  }
}

std::string TextField::takeCommitted() {
  std::string taken;
  taken.swap(frame_->commit);
  return taken;
}

void eraseLastCharacter(std::string& text) {
  if (!text.empty()) text.resize(utf8::previousStart(text, text.size()));
}

}  // namespace numberinput
