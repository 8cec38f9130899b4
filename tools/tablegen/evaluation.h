// Evaluation of finished code tables on text: how many keys it takes to type
// each character of a text one character at a time. This reads only a table
// file and the text; the generator never uses it, so a text evaluated here
// stays unseen by the tables.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace numberinput::tablegen {

// The plain text of an HTML page: tags and comments removed, the content of
// script and style elements dropped, character references decoded.
std::string stripMarkup(std::string_view html);

// Han ideographs: the CJK Unified Ideographs block, all its extensions and the
// compatibility ideographs.
bool isHanCharacter(char32_t cp);

// The character of `text` that starts at byte `at`, as its own UTF-8 string; none where no
// well-formed character starts, so that a reader skips a stray bad byte and only that.
std::optional<std::string> characterAt(std::string_view text, size_t at);

// Whether one character, as its UTF-8 string, is a Han ideograph.
bool isHanText(std::string_view character);

// One code's candidates in the order the engine shows them.
struct CodeCandidates {
  std::string code;
  std::vector<std::string> candidates;
};

// Reads every code of the character table (zimb) of a finished table file
// with the engine's own lookup statement, so the order is the one users see.
// Throws std::runtime_error when the file is not a readable code table.
std::vector<CodeCandidates> loadCharacterCandidates(const std::string& tablePath);

struct KeyCost {
  size_t keys = 0;
  bool bySpace = false;  // the cheapest sequence ends with Space, not "," and a digit
};

// The cheapest key sequence for each character: the digits of a code, "=" for
// each page turned, then Space (one key) for the first of the page or "," and
// a digit (two keys) for any other. Among equal costs, one ending with Space.
std::unordered_map<std::string, KeyCost> cheapestKeys(const std::vector<CodeCandidates>& codes);

struct TextEvaluation {
  size_t characters = 0;  // Han characters in the text
  size_t reachable = 0;   // of them, those the table has
  size_t keys = 0;        // total keys over the reachable ones
  size_t bySpace = 0;     // reachable ones whose cheapest sequence ends with Space
  std::map<std::string, size_t> unreachable;  // character -> occurrences
  double keysPerCharacter() const;
};

TextEvaluation evaluateText(const std::unordered_map<std::string, KeyCost>& costs,
                            std::string_view text);

std::string formatEvaluation(const std::string& label, const TextEvaluation& evaluation);

}  // namespace numberinput::tablegen
