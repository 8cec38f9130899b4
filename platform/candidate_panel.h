// The candidate panel: shows one page of candidates next to the insertion point.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace numberinput {

// The strokes still to type beside each entry of a page, shown and never committed. They are
// kept in one buffer beside the texts, not in each text, so a page with hints costs no more
// allocations than one without.
struct PageHints {
  std::string text;            // the hints of the entries one after another
  std::vector<uint32_t> ends;  // where entry i's hint ends in text; empty: no entry has one

  std::string_view operator[](size_t i) const {
    if (i >= ends.size()) return {};
    uint32_t begin = i == 0 ? 0 : ends[i - 1];
    return std::string_view(text).substr(begin, ends[i] - begin);
  }
  bool empty() const { return ends.empty(); }
  void clear() {
    text.clear();
    ends.clear();
  }
  bool operator==(const PageHints&) const = default;
  // Each entry of `page` with its hint as display-only text ("中{丨一}"), as traces write it.
  std::vector<std::string> joined(const std::vector<std::string>& page) const {
    std::vector<std::string> entries;
    entries.reserve(page.size());
    for (size_t i = 0; i < page.size(); ++i) entries.push_back(text::withHint(page[i], (*this)[i]));
    return entries;
  }
};

// Where the shown page stands in the whole list, as far as the engine knows it without reading
// the rest of the list: a page count only once every page is built.
struct PagePosition {
  size_t page = 0;  // 0-based
  bool hasPrevious = false;
  bool hasNext = false;
  size_t pages = 0;  // 0: not known
  bool operator==(const PagePosition&) const = default;
};

class CandidatePanel {
 public:
  static constexpr int kVertical = 1;    // single column
  static constexpr int kHorizontal = 3;  // single row
  static constexpr int kBelowInsertionPoint = 2;
  // Entries a page holds at most: the keys 1 to 9 choose them.
  static constexpr size_t kPageSize = 9;

  virtual ~CandidatePanel() = default;
  virtual int panelType() const = 0;
  virtual void setCandidates(const std::vector<std::string>& candidates,
                             const PageHints& hints) = 0;
  virtual void show(int locationHint) = 0;
  virtual void hide() = 0;
  // Given with each page shown, before show(); a panel without page buttons ignores it.
  virtual void setPagePosition(const PagePosition&) {}
};

}  // namespace numberinput
