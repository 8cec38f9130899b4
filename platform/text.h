// Text helpers. Strings are UTF-8; lengths and indexes that the engine's rules speak of
// count UTF-16 code units, as the platforms' text types do.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace numberinput::text {

bool isValidUtf8(std::string_view s);

// Number of UTF-16 code units of a UTF-8 text.
size_t utf16Length(std::string_view s);

// utf16Length of a text that is UTF-8, in the same pass that checks it; npos when it is not.
size_t utf16LengthIfValid(std::string_view s);

// The first `units` UTF-16 code units. A character outside the BMP is never cut in half: when
// the limit falls between its two units it is left out.
std::string utf16Prefix(std::string_view s, size_t units);

// Everything from UTF-16 index `units` on (empty when the text is shorter).
std::string utf16Suffix(std::string_view s, size_t units);

// A candidate split into the text that is committed and what is only shown: from its first
// "{" on, without that brace and a closing "}" at the end ("中{丨一}" gives 中 and 丨一). A
// text that begins with "{" is all text, as it is committed whole.
std::pair<std::string_view, std::string_view> splitAnnotation(std::string_view candidate);

// A candidate and its stroke hint as a panel draws them: the text, then what is only shown
// beside it: the candidate's own annotation and the hint, a blank between when it has both.
std::pair<std::string_view, std::string> shownParts(std::string_view candidate,
                                                    std::string_view hint);

// The candidate with its hint as display-only text ("中{丨一}"; the candidate alone without a
// hint): one text per entry, as traces write it.
std::string withHint(std::string_view candidate, std::string_view hint);

// The decimal value (0-9) of a Unicode decimal digit (Nd), or -1 for anything else. Takes
// one whole character: the full UTF-8 text of a single code point.
int decimalDigitValue(std::string_view character);

// Appends `text` with backslash, tab, line feed and carriage return written as \\ \t \n \r,
// so that it stays one field of one line.
void appendEscaped(std::string& out, std::string_view text);

// The letter that stands after a backslash for `character` in that form (t for a tab); none
// for a character written as it is.
std::optional<char> escapeLetter(char character);

// The character that the letter after a backslash stands for in that form; none for a letter
// that starts no escape.
std::optional<char> escapedCharacter(char letter);

// A blank: a space or a tab.
bool isBlank(char c);

// The text without the blanks at its start and end.
std::string_view trimBlanks(std::string_view s);

}  // namespace numberinput::text
