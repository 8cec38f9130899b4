#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace numberinput {
namespace {

std::string hex(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto b = static_cast<unsigned char>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
    out += ' ';
  }
  return out;
}

TEST(Utf8, DecodesWellFormedCharactersOnly) {
  struct Case {
    std::string bytes;
    char32_t codePoint;  // what decode(bytes, 0) gives
    size_t length;       // 0: no character starts there
  } cases[] = {
      // One to four bytes, at both ends of each length.
      {"A", U'A', 1},
      {"\x7F", 0x7F, 1},
      {"\xC2\x80", 0x80, 2},
      {"\xDF\xBF", 0x7FF, 2},
      {"\xE0\xA0\x80", 0x800, 3},
      {"中", 0x4E2D, 3},
      {"\xEF\xBF\xBF", 0xFFFF, 3},
      {"\xF0\x90\x80\x80", 0x10000, 4},
      {"𠀀", 0x20000, 4},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
      {"中国", 0x4E2D, 3},  // only the first character is read
      // Overlong forms.
      {"\xC0\xAF", 0, 0},
      {"\xC1\xBF", 0, 0},
      {"\xE0\x80\xAF", 0, 0},
      {"\xE0\x9F\xBF", 0, 0},
      {"\xF0\x80\x80\xAF", 0, 0},
      {"\xF0\x8F\xBF\xBF", 0, 0},
      // Surrogates, and values beyond Unicode.
      {"\xED\xA0\x80", 0, 0},
      {"\xED\xBF\xBF", 0, 0},
      {"\xF4\x90\x80\x80", 0, 0},
      {"\xF5\x80\x80\x80", 0, 0},
      {"\xFF", 0, 0},
      // Cut sequences, stray and missing continuation bytes.
      {"\xC3", 0, 0},
      {"\xE4\xB8", 0, 0},
      {"\xF0\xA0\x80", 0, 0},
      {"\x80", 0, 0},
      {"\xBF\xBF", 0, 0},
      {"\xE4\x41\xAD", 0, 0},
      {"\xE4\xB8\x41", 0, 0},
      {"\xF0\xA0\x80\x41", 0, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(hex(c.bytes));
    const utf8::Character decoded = utf8::decode(c.bytes);
    EXPECT_EQ(decoded.length, c.length);
    if (c.length != 0) {
      EXPECT_EQ(uint32_t{decoded.codePoint}, uint32_t{c.codePoint});
    }
    // A character that is all of the text is its code point; anything else is none.
    const bool whole = c.length != 0 && c.length == c.bytes.size();
    EXPECT_EQ(uint32_t{utf8::codePointOf(c.bytes, 1)}, whole ? uint32_t{c.codePoint} : 1u);
    // Stepping never stands still and never runs past a well-formed character.
    if (!c.bytes.empty()) {
      EXPECT_EQ(utf8::stepLength(c.bytes, 0), c.length ? c.length : 1);
    }
  }
}

TEST(Utf8, EveryCodePointEncodesAndDecodesBack) {
  for (char32_t cp = 0; cp <= 0x110000; ++cp) {
    const std::string bytes = utf8::encode(cp);
    if (utf8::isSurrogate(cp) || cp > utf8::kLast) {
      ASSERT_TRUE(bytes.empty()) << std::hex << uint32_t{cp};
      continue;
    }
    const size_t expected = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    ASSERT_EQ(bytes.size(), expected) << std::hex << uint32_t{cp};
    ASSERT_EQ(utf8::sequenceLength(bytes[0]), expected) << std::hex << uint32_t{cp};
    const utf8::Character decoded = utf8::decode(bytes);
    ASSERT_EQ(uint32_t{decoded.codePoint}, uint32_t{cp});
    ASSERT_EQ(decoded.length, expected);
  }
  std::string out = "a";
  EXPECT_FALSE(utf8::append(out, 0xD800));
  EXPECT_FALSE(utf8::append(out, 0x110000));
  EXPECT_TRUE(utf8::append(out, 0x20000));
  EXPECT_EQ(out, "a𠀀");
}

TEST(Utf8, StepsThroughTextForwardAndBack) {
  // A malformed byte is one step of its own, both ways; outside the BMP is one character.
  const std::string text = "a中\xE4\xB8𠀀\x80z";
  const std::vector<size_t> starts = {0, 1, 4, 5, 6, 10, 11};
  std::vector<size_t> forward;
  for (size_t at = 0; at < text.size(); at += utf8::stepLength(text, at)) forward.push_back(at);
  EXPECT_EQ(forward, starts);
  // Backwards, a lead byte gathers every continuation byte after it: the cut 中 is one step,
  // and the stray byte joins 𠀀.
  std::vector<size_t> backward;
  for (size_t end = text.size(); end > 0; end = utf8::previousStart(text, end)) {
    backward.insert(backward.begin(), utf8::previousStart(text, end));
  }
  EXPECT_EQ(backward, (std::vector<size_t>{0, 1, 4, 6, 11}));
  EXPECT_EQ(utf8::previousStart("\x80\x80", 2), 0u);  // no lead byte: the text's start
}

}  // namespace
}  // namespace numberinput
