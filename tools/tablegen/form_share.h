// How well a table serves one group of character forms of a text (the forms in which Hong Kong
// and Taiwan differ): how often they occur and how many of those are on a code's first page.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "tools/tablegen/evaluation.h"

namespace numberinput::tablegen {

// Every character on the first page of some code.
std::unordered_set<std::string> firstPageCharacters(const std::vector<CodeCandidates>& codes);

struct FormShare {
  size_t occurrences = 0;  // Han characters of the text that are among the forms
  size_t onFirstPage = 0;  // of them, those on the first page of some code
};

FormShare measureForms(std::string_view text, const std::set<std::string>& forms,
                       const std::unordered_set<std::string>& firstPage);

std::string formatFormShare(const std::string& what, const FormShare& share);

}  // namespace numberinput::tablegen
