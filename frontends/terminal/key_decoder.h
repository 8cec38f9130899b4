// Turns the bytes a terminal sends into key strokes: UTF-8 text into whole characters, escape
// sequences of arrow and function keys into single keys, and the control keys the host acts on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/key_event.h"

namespace numberinput {

struct DecodedKey {
  enum class Kind {
    kKey,   // an engine key in event
    kQuit,  // Ctrl-C or Ctrl-D
    kMenu,  // F2: the input menu
    kMode,  // F3: stroke input or direct input (a terminal never sees Shift alone)
  };
  Kind kind = Kind::kKey;
  KeyEvent event;
  std::string label;  // "2", "<Return>", "<Up>", "<F5>", "^A" ...
};

class KeyDecoder {
 public:
  // Decodes what can be decoded; an incomplete UTF-8 character or escape sequence waits for
  // the next bytes.
  std::vector<DecodedKey> feed(std::string_view bytes);
  // True while bytes wait: the caller calls flush() when no more arrive within a short time,
  // which is how a lone Esc is told from the start of a sequence.
  bool pending() const { return !buffer_.empty(); }
  std::vector<DecodedKey> flush();

 private:
  // Decodes one key at the start of buffer_; returns the bytes used, 0 when more are needed.
  size_t decodeOne(bool final, std::vector<DecodedKey>& out);

  std::string buffer_;
};

}  // namespace numberinput
