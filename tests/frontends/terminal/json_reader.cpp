/*
 * Turns JSON text into a tree of Json values by recursive descent, and gives tests lookups on that
 * tree. The parsing methods share one cursor, i_, which moves forward over the text as each piece
 * is accepted. A syntax error throws out of whatever depth the parser has reached, and parseJson
 * turns that exception into an empty optional, so callers never see a partial tree.
 */
#include "tests/frontends/terminal/json_reader.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/utf8.h"

namespace numberinput::testing {
namespace {

// Keeps a reference to the text, not a copy, so the string must outlive the Reader.
class Reader {
 public:
  explicit Reader(const std::string& text) : s_(text) {}

  Json document() {
    Json value = parseValue();
    skipBlanks();
    // Text left over after the value is an error, which also catches a word that runs on: in
    // "nullx" the null is accepted and the x fails here.
    if (i_ != s_.size()) fail();
    return value;
  }

 private:
  [[noreturn]] void fail() { throw std::runtime_error("bad JSON"); }
  void skipBlanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
      ++i_;
  }
  bool take(char c) {
    skipBlanks();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  void expect(char c) {
    if (!take(c)) fail();
  }
  // Unlike take, this skips no blanks, so the word must start exactly at the cursor; on a mismatch
  // the cursor stays put.
  bool takeWord(const std::string& word) {
    if (s_.compare(i_, word.size(), word) != 0) return false;
    i_ += word.size();
    return true;
  }

  Json parseValue() {
    skipBlanks();
    if (i_ >= s_.size()) fail();
    char c = s_[i_];
    if (c == '{') return parseObject();
    if (c == '[') return parseArray();
    if (c == '"') return Json{parseString()};
    if (takeWord("true")) return Json{true};
    if (takeWord("false")) return Json{false};
    if (takeWord("null")) return Json{nullptr};
    char* end = nullptr;
    double number = std::strtod(s_.c_str() + i_, &end);
    // strtod leaves end at its start when it finds no number, so this rejects stray characters,
    // including the "]" after the comma in "[1,]".
    if (end == s_.c_str() + i_) fail();
    i_ = static_cast<size_t>(end - s_.c_str());
    return Json{number};
  }

  Json parseObject() {
    expect('{');
    Json::Object object;
    if (take('}')) return Json{object};
    do {
      // parseString expects the quote right at the cursor, so blanks before a key have to be
      // skipped here.
      skipBlanks();
      std::string key = parseString();
      expect(':');
      // A repeated key overwrites the earlier value: {"a":1,"a":2} keeps 2.
      object[key] = parseValue();
    } while (take(','));
    expect('}');
    return Json{object};
  }

  Json parseArray() {
    expect('[');
    Json::Array array;
    if (take(']')) return Json{array};
    do array.push_back(parseValue());
    while (take(','));
    expect(']');
    return Json{array};
  }

  // Each digit shifts the value left by four bits and fills the low ones: "4e2d" goes 0x4, 0x4E,
  // 0x4E2, 0x4E2D.
  unsigned hex4() {
    if (i_ + 4 > s_.size()) fail();
    unsigned value = 0;
    for (int k = 0; k < 4; ++k) {
      char h = s_[i_++];
      value <<= 4;
      if (h >= '0' && h <= '9')
        value |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f')
        value |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F')
        value |= static_cast<unsigned>(h - 'A' + 10);
      else
        fail();
    }
    return value;
  }

  std::string parseString() {
    if (i_ >= s_.size() || s_[i_] != '"') fail();
    ++i_;
    std::string out;
    while (true) {
      if (i_ >= s_.size()) fail();
      // The unsigned type keeps UTF-8 bytes from 0x80 up from comparing as negative, which the
      // control character check below would reject.
      unsigned char c = static_cast<unsigned char>(s_[i_++]);
      if (c == '"') return out;
      if (c < 0x20) fail();  // control characters must be escaped
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (i_ >= s_.size()) fail();
      char e = s_[i_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned cp = hex4();
          if (cp >= 0xD800 && cp < 0xDC00) {
            if (!takeWord("\\u")) fail();
            unsigned low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) fail();
            // Each half of the pair gives ten bits: for D840 DC00, 0x10000 + (0x40 << 10) + 0 =
            // 0x20000.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          if (!utf8::append(out, cp)) fail();  // a lone low surrogate
          break;
        }
        default:
          fail();
      }
    }
  }

  const std::string& s_;
  size_t i_ = 0;
};

}  // namespace

// An absent key gives a shared null Json, so the reference returned stays valid. A value that is
// not an object makes std::get throw, so a second lookup on an absent key throws too.
const Json& Json::operator[](const std::string& key) const {
  static const Json missing;
  const Object& object = std::get<Object>(value);
  auto found = object.find(key);
  return found == object.end() ? missing : found->second;
}

std::vector<std::string> Json::strings() const {
  std::vector<std::string> out;
  for (const Json& item : std::get<Array>(value)) out.push_back(item.str());
  return out;
}

std::optional<Json> parseJson(const std::string& text) {
  try {
    return Reader(text).document();
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

}  // namespace numberinput::testing
