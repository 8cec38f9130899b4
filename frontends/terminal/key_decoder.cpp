/*
 * Splits a stream of terminal bytes into DecodedKey values, however the reads happen to cut it.
 * feed() appends to buffer_ and calls decodeOne() until the buffer is empty or its start is
 * incomplete; flush() does the same but forces a decision on what is left. decodeOne() sorts by
 * the first byte into escape sequences, control bytes and UTF-8 text, and the small helpers build
 * the key with its event and label. Bytes that form no character are logged and dropped.
 */
#include "frontends/terminal/key_decoder.h"

#include <map>

#include "frontends/common/key_script.h"
#include "platform/log.h"
#include "platform/utf8.h"

namespace numberinput {
namespace {

constexpr char kEsc = '\x1b';

DecodedKey textKey(std::string characters) {
  DecodedKey key;
  key.event = keyForCharacter(characters);
  key.label = characters == " " ? "<Space>" : characters;
  return key;
}

// A key that produces no text of its own (arrows, function keys, Ctrl combinations).
DecodedKey silentKey(std::string label) {
  // The empty characters keep such a key from carrying text into the engine or the field.
  DecodedKey key;
  key.event.characters.clear();
  key.event.keyCode = KeyEvent::kOther;
  key.label = std::move(label);
  return key;
}

DecodedKey controlKey(unsigned char c) {
  DecodedKey key;
  switch (c) {
    case 0x03:
    case 0x04:
      key.kind = DecodedKey::Kind::kQuit;
      key.label = c == 0x03 ? "^C" : "^D";
      return key;
    case '\r':
    case '\n':
      key.event = {KeyEvent::kKeyDown, "\r", KeyEvent::kReturn};
      key.label = "<Return>";
      return key;
    case 0x7f:
    case 0x08:
      key.event = {KeyEvent::kKeyDown, "\x7f", KeyEvent::kDelete};
      key.label = "<BS>";
      return key;
    case '\t':
      key.event = {KeyEvent::kKeyDown, "\t", KeyEvent::kOther};
      key.label = "<Tab>";
      return key;
    case kEsc:
      key.event = {KeyEvent::kKeyDown, "\x1b", KeyEvent::kEscape};
      key.label = "<Esc>";
      return key;
    default:
      // Adding 0x40 gives the letter held with Ctrl: 0x01 becomes 0x41, shown as "^A".
      return silentKey(std::string("^") + static_cast<char>(c + 0x40));
  }
}

// The key named by the final byte of a sequence with no number (ESC [ A, ESC O P, ...).
std::string letterKeyName(char final) {
  static const std::map<char, std::string> names = {
      {'A', "Up"}, {'B', "Down"}, {'C', "Right"}, {'D', "Left"}, {'H', "Home"},   {'F', "End"},
      {'P', "F1"}, {'Q', "F2"},   {'R', "F3"},    {'S', "F4"},   {'Z', "BackTab"}};
  auto found = names.find(final);
  return found == names.end() ? "" : found->second;
}

// The key named by ESC [ number ~.
std::string tildeKeyName(int number) {
  static const std::map<int, std::string> names = {
      {1, "Home"},     {2, "Insert"}, {3, "Del"},  {4, "End"},  {5, "PageUp"},
      {6, "PageDown"}, {7, "Home"},   {8, "End"},  {11, "F1"},  {12, "F2"},
      {13, "F3"},      {14, "F4"},    {15, "F5"},  {17, "F6"},  {18, "F7"},
      {19, "F8"},      {20, "F9"},    {21, "F10"}, {23, "F11"}, {24, "F12"}};
  auto found = names.find(number);
  return found == names.end() ? "" : found->second;
}

// An unknown sequence still yields one key, labelled by its bytes after the Esc, so its tail is
// not typed as text: ESC [ 9 9 ~ becomes "<ESC[99~>". Only Del, F2 and F3 get a meaning beyond
// their label.
DecodedKey namedKey(const std::string& name, std::string_view sequence) {
  if (name.empty()) {
    std::string shown;
    for (char c : sequence.substr(1)) shown += c;
    return silentKey("<ESC" + shown + ">");
  }
  DecodedKey key = silentKey("<" + name + ">");
  if (name == "Del") key.event.keyCode = KeyEvent::kForwardDelete;
  if (name == "F2") key.kind = DecodedKey::Kind::kMenu;
  if (name == "F3") key.kind = DecodedKey::Kind::kMode;
  return key;
}

}  // namespace

std::vector<DecodedKey> KeyDecoder::feed(std::string_view bytes) {
  buffer_.append(bytes);
  std::vector<DecodedKey> keys;
  while (!buffer_.empty()) {
    size_t used = decodeOne(false, keys);
    // The incomplete start stays in buffer_, which makes pending() true.
    if (used == 0) break;
    buffer_.erase(0, used);
  }
  return keys;
}

// Ends because decodeOne(true) uses at least one byte on every path.
std::vector<DecodedKey> KeyDecoder::flush() {
  std::vector<DecodedKey> keys;
  while (!buffer_.empty()) buffer_.erase(0, decodeOne(true, keys));
  return keys;
}

// Needs a non-empty buffer_. With final set, an unfinished sequence gives up only its Esc, and the
// bytes after it are decoded afresh: ESC [ becomes "<Esc>" and then "[".
size_t KeyDecoder::decodeOne(bool final, std::vector<DecodedKey>& out) {
  // A view into buffer_, good only until the caller erases the used bytes; keys therefore take
  // copies.
  const std::string_view b = buffer_;
  const unsigned char first = static_cast<unsigned char>(b[0]);
  if (first == kEsc) {
    if (b.size() == 1) {
      if (!final) return 0;
      out.push_back(controlKey(kEsc));
      return 1;
    }
    if (b[1] == 'O') {  // SS3: ESC O letter
      if (b.size() < 3) {
        if (!final) return 0;
        out.push_back(controlKey(kEsc));
        return 1;
      }
      out.push_back(namedKey(letterKeyName(b[2]), b.substr(0, 3)));
      return 3;
    }
    if (b[1] == '[') {  // CSI: ESC [ parameters intermediates final
      size_t i = 2;
      if (i < b.size() && b[i] == '[') {  // the Linux console's F1-F5: ESC [ [ A-E
        if (b.size() < 4) {
          if (!final) return 0;
          out.push_back(controlKey(kEsc));
          return 1;
        }
        // ESC [ [ C gives 'C' - 'A' + 1 = 3, so "F3". Another final byte leaves the name empty,
        // and namedKey() shows the raw sequence.
        std::string name = b[3] >= 'A' && b[3] <= 'E' ? "F" + std::to_string(b[3] - 'A' + 1) : "";
        out.push_back(namedKey(name, b.substr(0, 4)));
        return 4;
      }
      // Parameter and intermediate bytes both lie in 0x20 to 0x3F, so the first byte outside that
      // range has to be the final one.
      while (i < b.size() && static_cast<unsigned char>(b[i]) >= 0x20 &&
             static_cast<unsigned char>(b[i]) <= 0x3F)
        ++i;
      if (i >= b.size()) {
        if (!final) return 0;
        out.push_back(controlKey(kEsc));
        return 1;
      }
      const unsigned char end = static_cast<unsigned char>(b[i]);
      std::string_view sequence = b.substr(0, i + 1);
      if (end < 0x40 || end > 0x7E) {  // not a sequence after all: a lone Esc
        // Only the Esc is used: ESC [ 1 followed by Return comes out as "<Esc>", "[", "1" and
        // "<Return>".
        out.push_back(controlKey(kEsc));
        return 1;
      }
      // The first parameter names the key; a second one (";5") is a modifier, ignored.
      std::string_view parameters = b.substr(2, i - 2);
      int number = 0;
      // For ESC [ 15;5~ the loop sees "15" and the name is F5. For ESC [ 1;5A the letter alone
      // decides, giving Up.
      for (char c : parameters.substr(0, parameters.find(';'))) {
        if (c < '0' || c > '9') break;
        number = number * 10 + (c - '0');
      }
      std::string name = end == '~' ? tildeKeyName(number) : letterKeyName(static_cast<char>(end));
      out.push_back(namedKey(name, sequence));
      return i + 1;
    }
    // Esc followed by anything else (Alt+key): the Esc, then that key on its own.
    out.push_back(controlKey(kEsc));
    return 1;
  }
  if (first < 0x20 || first == 0x7f) {
    out.push_back(controlKey(first));
    return 1;
  }
  const size_t length = utf8::sequenceLength(b[0]);
  if (length == 0) {
    NI_LOG("dropped byte 0x%02x that starts no character", first);
    return 1;
  }
  if (b.size() < length) {
    // A character cut by the read: wait for the rest unless what came is already wrong.
    bool stillValid = true;
    for (size_t k = 1; k < b.size(); ++k) stillValid = stillValid && utf8::isContinuation(b[k]);
    if (!final && stillValid) return 0;
    NI_LOG("dropped a broken character of %zu bytes", b.size());
    // A wrong byte may start a key of its own, so just the first byte goes: 0xE4 followed by "a"
    // loses 0xE4 and keeps the "a". A correct but unfinished character is dropped whole on flush.
    return stillValid ? b.size() : 1;
  }
  // All the bytes are here, but they must also decode to the length the first one promised.
  if (utf8::decode(b).length != length) {
    NI_LOG("dropped byte 0x%02x that starts no valid character", first);
    return 1;
  }
  out.push_back(textKey(std::string(b.substr(0, length))));
  return length;
}

}  // namespace numberinput
