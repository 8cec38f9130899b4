// The text the user is typing into: the terminal host's client. It holds the committed text and
// the marked text, and takes the keys the engine hands back as a real text field would.
#pragma once

#include <memory>
#include <string>

#include "platform/client.h"
#include "platform/key_event.h"
#include "platform/panel_frame.h"

namespace numberinput {

class TextField : public Client {
 public:
  // The marked text and the commits go into frame, which the host's panel shares.
  explicit TextField(std::shared_ptr<PanelFrame> frame = std::make_shared<PanelFrame>())
      : frame_(std::move(frame)) {}

  Range markedRange() override;
  void setMarkedText(const std::string& text, Range selectionRange,
                     Range replacementRange) override;
  void insertText(const std::string& text, Range replacementRange) override;

  // A key the engine did not consume: Return adds a newline, Backspace deletes the last
  // character, a key with text adds its text; keys without printable text change nothing.
  void typeKey(const KeyEvent& event);

  const std::string& text() const { return text_; }
  const std::string& markedText() const { return frame_->marked; }
  // What insertText committed since the last call.
  std::string takeCommitted();

 private:
  std::string text_;
  // The length of text_ in UTF-16 units, kept as it changes: the marked range is asked at
  // every key, and counting the whole text each time made a key cost more the longer it got.
  size_t textUnits_ = 0;
  std::shared_ptr<PanelFrame> frame_;
};

// Removes the last UTF-8 character of text (nothing when it is empty).
void eraseLastCharacter(std::string& text);

}  // namespace numberinput
