/*
 * Counts how often chosen character forms occur in a text and how many of those occurrences can be
 * found on the first page of some code. The set from firstPageCharacters is what measureForms
 * looks characters up in, and formatFormShare prints the resulting counts as one line.
 */
#include "tools/tablegen/form_share.h"

#include <algorithm>
#include <cstdio>

#include "platform/candidate_panel.h"
#include "tools/tablegen/utf8.h"

namespace numberinput::tablegen {

std::unordered_set<std::string> firstPageCharacters(const std::vector<CodeCandidates>& codes) {
  std::unordered_set<std::string> out;
  for (const auto& code : codes) {
    // A code with fewer candidates than a page gives all it has; the end iterator must not pass
    // the list's end.
    const size_t n = std::min(code.candidates.size(), CandidatePanel::kPageSize);
    out.insert(code.candidates.begin(), code.candidates.begin() + static_cast<std::ptrdiff_t>(n));
  }
  return out;
}

FormShare measureForms(std::string_view text, const std::set<std::string>& forms,
                       const std::unordered_set<std::string>& firstPage) {
  FormShare share;
  const auto points = splitCodePoints(text);
  if (!points) return share;
  for (const auto& point : *points) {
    if (!forms.count(point)) continue;
    ++share.occurrences;
    // A set's count is 0 or 1, so each repeated occurrence adds one again.
    share.onFirstPage += firstPage.count(point);
  }
  return share;
}

std::string formatFormShare(const std::string& what, const FormShare& share) {
  char line[512];
  // With no occurrences the share prints as 0.0% instead of dividing by zero; 3 of 4 prints 75.0%.
  std::snprintf(line, sizeof line, "  %s: %zu occurrences, on page 1 %zu = %.1f%%\n", what.c_str(),
                share.occurrences, share.onFirstPage,
                share.occurrences ? 100.0 * static_cast<double>(share.onFirstPage) /
                                        static_cast<double>(share.occurrences)
                                  : 0.0);
  return line;
}

}  // namespace numberinput::tablegen
