// The typist who types a character's strokes until the character shows on the first page,
// then picks it, with the tables' order alone or ordered by the characters typed before it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/context_order.h"
#include "tools/tablegen/evaluation.h"

namespace numberinput::tablegen {

struct TypingModel {
  // Code -> its candidates in the tables' order.
  std::unordered_map<std::string, std::vector<std::string>> lists;
  // Character -> its full codes.
  std::unordered_map<std::string, std::vector<std::string>> fullCodes;
  // Context (its key, context::contextKey) -> its followers packed (empty when the table has
  // no model).
  std::unordered_map<int64_t, std::string> followers;
  // Character -> the characters its words of two characters continue it with, in the order the
  // association list shows them (word weight).
  std::unordered_map<std::string, std::vector<std::string>> associations;
};

// Reads the lists, the full codes and the context model of a finished table file. Throws
// std::runtime_error when it is not a code table.
TypingModel loadTypingModel(const std::string& tablePath,
                            const std::vector<CodeCandidates>& candidates);

struct ContextTyping {
  bool useContext = false;
  // Characters of context looked up, the longest the model knows first.
  size_t length = 2;
  context::Blend blend;
};

// Each Han character of the text typed as above: for each of its full codes, the first prefix
// that shows it on the first page costs its digits and Space (first entry) or "," and a digit;
// a character on no first page costs its full code's digits, "=" per page and the pick. The
// cheapest of its codes counts. The context is the Han characters right before it.
TextEvaluation evaluateTyping(const TypingModel& model, const ContextTyping& typing,
                              std::string_view text);

struct AssociationEvaluation {
  size_t offered = 0;    // characters after one whose association list is not empty
  size_t first = 0;      // of them, those the list shows first
  size_t firstPage = 0;  // those on its first page
  double firstShare() const { return offered ? static_cast<double>(first) / offered : 0; }
};

// After each Han character of the text, the association list of one more character (in the
// tables' order, or in the context order with typing.useContext): is the character the text
// goes on with first, or on the first page?
AssociationEvaluation evaluateAssociations(const TypingModel& model, const ContextTyping& typing,
                                           std::string_view text);

}  // namespace numberinput::tablegen
