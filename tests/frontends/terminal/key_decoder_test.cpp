// Terminal bytes to key strokes: what the interactive session hands to the engine.
#include "frontends/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace numberinput {
namespace {

// Reduces keys to their labels, so that a whole sequence can be compared, and printed on failure,
// as a list of strings.
std::vector<std::string> labels(const std::vector<DecodedKey>& keys) {
  std::vector<std::string> out;
  for (const DecodedKey& key : keys) out.push_back(key.label);
  return out;
}

// Treats bytes as the complete input: feed takes them in one read, then flush gives up what was
// still held back. Without the flush a lone Esc would give no key here, since feed keeps it in
// case a sequence follows.
std::vector<DecodedKey> decodeAll(const std::string& bytes) {
  KeyDecoder decoder;
  std::vector<DecodedKey> keys = decoder.feed(bytes);
  for (DecodedKey& key : decoder.flush()) keys.push_back(key);
  return keys;
}

struct SingleKeyCase {
  std::string bytes;
  std::string label;
  DecodedKey::Kind kind;
  uint16_t keyCode;
  std::string characters;
};

class SingleKey : public ::testing::TestWithParam<SingleKeyCase> {};

// Runs once for each row of the table below, with a fresh decoder each time.
TEST_P(SingleKey, DecodesToOneKey) {
  const SingleKeyCase& c = GetParam();
  std::vector<DecodedKey> keys = decodeAll(c.bytes);
  // An ASSERT, since the checks after it index keys[0] and must not run on an empty list.
  ASSERT_EQ(keys.size(), 1u) << ::testing::PrintToString(labels(keys));
  EXPECT_EQ(keys[0].label, c.label);
  EXPECT_EQ(keys[0].kind, c.kind);
  EXPECT_EQ(keys[0].event.keyCode, c.keyCode);
  EXPECT_EQ(keys[0].event.characters, c.characters);
  EXPECT_EQ(keys[0].event.type, KeyEvent::kKeyDown);
}

using K = DecodedKey::Kind;
// Different bytes for one key must give the same result: CR and LF both carry "\r", and 0x7f and
// 0x08 both carry "\x7f". The four spellings of F2 all give kMenu, the one with a modifier
// included. Escape sequences carry no characters, even "\x1b[200~", whose label merely spells it
// out, so their bytes do not end up as typed text.
INSTANTIATE_TEST_SUITE_P(
    Keys, SingleKey,
    ::testing::Values(
        SingleKeyCase{"2", "2", K::kKey, KeyEvent::kOther, "2"},
        SingleKeyCase{" ", "<Space>", K::kKey, KeyEvent::kSpace, " "},
        SingleKeyCase{"\r", "<Return>", K::kKey, KeyEvent::kReturn, "\r"},
        SingleKeyCase{"\n", "<Return>", K::kKey, KeyEvent::kReturn, "\r"},
        SingleKeyCase{"\x7f", "<BS>", K::kKey, KeyEvent::kDelete, "\x7f"},
        SingleKeyCase{"\b", "<BS>", K::kKey, KeyEvent::kDelete, "\x7f"},
        SingleKeyCase{"\t", "<Tab>", K::kKey, KeyEvent::kOther, "\t"},
        SingleKeyCase{"\x1b", "<Esc>", K::kKey, KeyEvent::kEscape, "\x1b"},
        SingleKeyCase{"\x03", "^C", K::kQuit, KeyEvent::kOther, ""},
        SingleKeyCase{"\x04", "^D", K::kQuit, KeyEvent::kOther, ""},
        SingleKeyCase{"\x01", "^A", K::kKey, KeyEvent::kOther, ""},
        // Arrow and function keys in the xterm, SS3 and Linux console forms, with modifiers.
        SingleKeyCase{"\x1b[A", "<Up>", K::kKey, KeyEvent::kOther, ""},
        SingleKeyCase{"\x1bOB", "<Down>", K::kKey, KeyEvent::kOther, ""},
        SingleKeyCase{"\x1b[1;5C", "<Right>", K::kKey, KeyEvent::kOther, ""},
        SingleKeyCase{"\x1b[3~", "<Del>", K::kKey, KeyEvent::kForwardDelete, ""},
        SingleKeyCase{"\x1b[6~", "<PageDown>", K::kKey, KeyEvent::kOther, ""},
        SingleKeyCase{"\x1b[15~", "<F5>", K::kKey, KeyEvent::kOther, ""},
        SingleKeyCase{"\x1b[200~", "<ESC[200~>", K::kKey, KeyEvent::kOther, ""},
        SingleKeyCase{"\x1bOQ", "<F2>", K::kMenu, KeyEvent::kOther, ""},
        SingleKeyCase{"\x1b[12~", "<F2>", K::kMenu, KeyEvent::kOther, ""},
        SingleKeyCase{"\x1b[[B", "<F2>", K::kMenu, KeyEvent::kOther, ""},
        SingleKeyCase{"\x1b[1;2Q", "<F2>", K::kMenu, KeyEvent::kOther, ""},
        // Whole characters beyond ASCII: a full-width digit, a CJK character, one outside the BMP.
        SingleKeyCase{"\xef\xbc\x92", "\xef\xbc\x92", K::kKey, KeyEvent::kOther, "\xef\xbc\x92"},
        SingleKeyCase{"中", "中", K::kKey, KeyEvent::kOther, "中"},
        SingleKeyCase{"\xf0\xa0\x80\x80", "\xf0\xa0\x80\x80", K::kKey, KeyEvent::kOther,
                      "\xf0\xa0\x80\x80"}));

// Twelve bytes give eight keys: the two three-byte sequences each count as one, and the comma
// between them stays a key of its own.
TEST(KeyDecoder, SequencesAmongTextKeepTheirOrder) {
  EXPECT_EQ(labels(decodeAll("25\x1b[B,\x1bOQ\x7f\r\x04")),
            (std::vector<std::string>{"2", "5", "<Down>", ",", "<F2>", "<BS>", "<Return>", "^D"}));
}

// Feeds the seven bytes one at a time, so each of the two three-byte characters is spread over
// three reads and must appear just once, on its third.
TEST(KeyDecoder, CharacterSplitAcrossReadsWaitsForItsLastByte) {
  const std::string bytes = "2\xef\xbc\x95中";  // 2, full-width 5, 中
  KeyDecoder decoder;
  std::vector<std::string> seen;
  for (char byte : bytes) {
    for (const DecodedKey& key : decoder.feed(std::string(1, byte))) seen.push_back(key.label);
  }
  // No flush was called, so this shows that the last character came out of feed itself and left
  // nothing behind.
  EXPECT_FALSE(decoder.pending());
  EXPECT_EQ(seen, (std::vector<std::string>{"2", "\xef\xbc\x95", "中"}));
}

// The five bytes of F5 arrive in three reads. The first two give no key, and pending reports that
// something is held; the "~" completes the sequence.
TEST(KeyDecoder, EscapeSequenceSplitAcrossReadsIsOneKey) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b").empty());
  EXPECT_TRUE(decoder.pending());
  EXPECT_TRUE(decoder.feed("[1").empty());
  EXPECT_EQ(labels(decoder.feed("5~")), std::vector<std::string>{"<F5>"});
  EXPECT_FALSE(decoder.pending());
}

// One decoder serves all the steps, so each also shows that the step before left no state behind.
// The literal for Esc and 2 is in two parts because a hex escape takes in every hex digit after
// it: "\x1b2" would be one escape.
TEST(KeyDecoder, LoneEscIsAKeyOnlyWhenNoSequenceFollows) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b").empty());
  EXPECT_EQ(labels(decoder.flush()), std::vector<std::string>{"<Esc>"});
  // Esc then a plain key (Alt+2): the Esc, then the 2.
  EXPECT_EQ(labels(decoder.feed("\x1b"
                                "2")),
            (std::vector<std::string>{"<Esc>", "2"}));
  // The second Esc settles the first as a key of its own and then starts the sequence for Up.
  EXPECT_EQ(labels(decoder.feed("\x1b\x1b[A")), (std::vector<std::string>{"<Esc>", "<Up>"}));
}

// The first input holds three faults between good digits. In "\xe4\xb8" followed by 5, the lead
// byte calls for one more continuation byte; the 5 is not one, so the two bytes are dropped while
// the 5 still counts as a key.
TEST(KeyDecoder, BrokenUtf8IsDroppedWithoutLosingWhatFollows) {
  // A stray continuation byte, a lead byte cut short by ASCII, an invalid lead byte.
  EXPECT_EQ(labels(decodeAll("\x80"
                             "2\xe4\xb8"
                             "5\xff"
                             "1")),
            (std::vector<std::string>{"2", "5", "1"}));
  // A character still incomplete when the input ends is dropped, not guessed.
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\xe4\xb8").empty());
  EXPECT_TRUE(decoder.flush().empty());
  // The flush must also clear the two bytes, or they would join whatever is fed next.
  EXPECT_FALSE(decoder.pending());
}

}  // namespace
}  // namespace numberinput
