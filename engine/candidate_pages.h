// The candidates of one lookup, divided into pages only as far as they are shown. A code can
// offer hundreds of entries while the panel shows nine: copying, checking and dividing all of
// them at every key would be most of a key's work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/candidate_panel.h"

namespace numberinput {

using Page = std::vector<std::string>;

class CandidatePages {
 public:
  // Starts a new, empty list. Pages hold at most `perPage` entries; a horizontal panel also
  // ends a page when the entries grow too wide.
  void start(bool vertical, uint64_t perPage);
  // The list's entries as texts, or packed: each text followed by a NUL byte. Packed entries
  // that are not UTF-8 are left out, as a lookup leaves out such rows.
  void setRest(std::vector<std::string> rest);
  void setPacked(std::string packed);
  // Entries shown before the rest, and texts of which the rest loses every copy. Given before
  // any page is asked for.
  void setFront(std::vector<std::string> front, std::vector<std::string> excluded);
  // Each rest entry's code, packed as the texts are (digits, a NUL after each), and the code
  // typed: the rest's entries, and front entries the rest holds, then have a stroke hint
  // (hints()), and the horizontal width budget counts it as if the entry read "中{丨一}".
  // Given after the rest.
  void setCodes(std::string codes, std::string_view typed);
  // With `typed` empty each hint is the entry's whole code, blanks between its stroke orders
  // kept (the lists by reading).
  // The last list's codes and packed texts buffers, emptied, for the next list to be read into
  // without a new allocation at every key.
  std::string takeCodes();
  std::string takePacked();
  // No entries, but one page holding an empty entry and a page count of 0: the state before
  // the first lookup.
  void setPlaceholder();

  // Page n, built when first asked for; null past the last page.
  const Page* page(size_t n) const;
  // Building every page: what a host showing the page count or the whole list pays for.
  uint64_t pageCount() const;
  // Whether a page follows page n, which is built: at most one entry more is read.
  bool hasPageAfter(size_t n) const;
  // The page count once every page is built (or the list is a placeholder); 0 before.
  uint64_t knownPageCount() const;
  const std::vector<Page>& pages() const;

  // The stroke hints of page n's entries, drawn when first asked for (only a page shown pays
  // for them); empty without codes. Valid until the next list starts.
  const PageHints& hints(size_t n) const;

  // Whether the rest, before exclusion, holds a text; whether it holds nothing.
  bool holdsInRest(std::string_view text) const;
  bool restIsEmpty() const;

 private:
  // The next entry, read into pending_ unless one waits there; false at the end.
  bool peek() const;
  void buildPage() const;
  // The code of the rest entry just read; empty without codes.
  std::string_view nextCode() const;
  // The code of a text of the rest, for a front entry.
  std::string_view codeInRest(std::string_view text) const;
  // The code of the pending entry; empty without codes.
  std::string_view pendingCode() const;

  uint64_t perPage_ = CandidatePanel::kPageSize;
  bool vertical_ = true;
  // Entries are moved out as pages take them.
  mutable std::vector<std::string> front_;
  std::vector<std::string> excluded_;
  // A bit per excluded entry (excludedBit): most entries of the rest are told apart by it
  // alone, without comparing texts.
  uint64_t excludedMask_ = 0;
  mutable std::vector<std::string> rest_;
  std::string packed_;
  bool isPacked_ = false;
  mutable std::optional<bool> restEmpty_;  // whether the packed rest holds no valid entry
  std::optional<uint64_t> countOverride_;
  std::string codes_;
  std::string typed_;
  size_t typedWildcard_ = std::string::npos;  // the first wildcard typed

  // Reading position: entries taken so far (the index of the next one in the whole list),
  // the next front entry, the next rest entry or byte of packed_.
  mutable size_t taken_ = 0;
  mutable size_t frontAt_ = 0;
  mutable size_t restAt_ = 0;
  mutable std::optional<std::string> pending_;
  mutable size_t pendingUnits_ = 0;  // its UTF-16 length
  mutable size_t codesAt_ = 0;
  mutable bool done_ = false;
  mutable std::vector<Page> pages_;
  // With codes: the code of each entry pages took, in list order, in codes_ (the vector keeps
  // its room from list to list: no allocation per page).
  mutable std::vector<std::string_view> takenCodes_;
  mutable std::string_view pendingCode_;  // in codes_; a front entry's is looked up
  mutable bool pendingFromFront_ = false;
  // The hints of one page, drawn into buffers that keep their room from list to list.
  mutable PageHints hints_;
  mutable size_t hintsPage_ = SIZE_MAX;
};

}  // namespace numberinput
