#include "engine/candidate_pages.h"

#include <algorithm>

#include "engine/stroke_hints.h"
#include "platform/log.h"
#include "platform/text.h"
#include "store/packed_list.h"

namespace numberinput {
namespace {

// The last byte of a character's UTF-8 varies most among characters of one list.
uint64_t excludedBit(std::string_view entry) {
  if (entry.empty()) return 1;
  const auto last = static_cast<unsigned char>(entry.back());
  return uint64_t{1} << ((last ^ (entry.size() << 3)) & 63);
}

// Width of a candidate of `length` UTF-16 units against the horizontal budget: long words
// count 5, the list's very first candidate half its length.
uint64_t candidateWidth(uint64_t length, size_t position) {
  if (length > 5) return 5;
  return position == 0 ? (length + 1) / 2 : length;
}

const PageHints kNoHints;  // the hints of every page of a list without codes

}  // namespace

void CandidatePages::start(bool vertical, uint64_t perPage) {
  front_.clear();
  excluded_.clear();
  excludedMask_ = 0;
  vertical_ = vertical;
  perPage_ = perPage;
  rest_.clear();
  packed_.clear();
  isPacked_ = false;
  restEmpty_.reset();
  countOverride_.reset();
  codes_.clear();
  typed_.clear();
  codesAt_ = 0;
  takenCodes_.clear();
  hints_.clear();
  hintsPage_ = SIZE_MAX;
  taken_ = 0;
  frontAt_ = 0;
  restAt_ = 0;
  pending_.reset();
  done_ = false;
  pages_.clear();
}

void CandidatePages::setRest(std::vector<std::string> rest) {
  rest_ = std::move(rest);
  restEmpty_.reset();
}

void CandidatePages::setPacked(std::string packed) {
  packed_ = std::move(packed);
  isPacked_ = true;
  restEmpty_.reset();
}

void CandidatePages::setFront(std::vector<std::string> front, std::vector<std::string> excluded) {
  front_ = std::move(front);
  excluded_ = std::move(excluded);
  excludedMask_ = 0;
  for (const std::string& entry : excluded_) excludedMask_ |= excludedBit(entry);
}

std::string CandidatePages::takeCodes() {
  // What points into the codes goes with them.
  takenCodes_.clear();
  hintsPage_ = SIZE_MAX;
  std::string codes = std::move(codes_);
  codes.clear();
  codes_.clear();
  return codes;
}

std::string CandidatePages::takePacked() {
  // Pages already built hold copies; the rest is empty until the next list.
  std::string packed = std::move(packed_);
  packed.clear();
  packed_.clear();
  restEmpty_.reset();
  return packed;
}

void CandidatePages::setCodes(std::string codes, std::string_view typed) {
  codes_ = std::move(codes);
  typed_.assign(typed);
  typedWildcard_ = typed_.find('6');
  hintsPage_ = SIZE_MAX;
}

std::string_view CandidatePages::nextCode() const {
  if (codesAt_ >= codes_.size()) return {};
  return lists::next(codes_, codesAt_);
}

std::string_view CandidatePages::codeInRest(std::string_view text) const {
  size_t at = 0;
  for (size_t i = 0, codeAt = 0; codeAt < codes_.size(); ++i) {
    std::string_view code = lists::next(codes_, codeAt);
    std::string_view entry;
    if (isPacked_) {
      if (at >= packed_.size()) break;
      entry = lists::next(packed_, at);
    } else {
      if (i >= rest_.size()) break;
      entry = rest_[i];
    }
    if (entry == text) return code;
  }
  return {};
}

std::string_view CandidatePages::pendingCode() const {
  if (codes_.empty()) return {};
  return pendingFromFront_ ? codeInRest(*pending_) : pendingCode_;
}

const PageHints& CandidatePages::hints(size_t n) const {
  if (codes_.empty()) return kNoHints;
  if (hintsPage_ == n) return hints_;
  const Page* shown = page(n);
  hints_.clear();
  hintsPage_ = SIZE_MAX;
  if (!shown) return hints_;
  size_t first = 0;
  for (size_t before = 0; before < n; ++before) first += pages_[before].size();
  const size_t end = std::min(first + shown->size(), takenCodes_.size());
  // One resize for the page, the shapes drawn in place, then cut to what was drawn.
  size_t room = 0;
  for (size_t i = first; i < end; ++i) room += strokes::shapesRoom(takenCodes_[i]);
  hints_.text.resize(room);
  char* begin = hints_.text.data();
  char* out = begin;
  const strokes::Hints hinter(typed_, typedWildcard_);
  for (size_t i = first; i < first + shown->size(); ++i) {
    if (i < end) out = hinter.draw(out, takenCodes_[i]);
    hints_.ends.push_back(static_cast<uint32_t>(out - begin));
  }
  hints_.text.resize(static_cast<size_t>(out - begin));
  hintsPage_ = n;
  return hints_;
}

void CandidatePages::setPlaceholder() {
  start(vertical_, perPage_);
  pages_ = {Page{""}};
  done_ = true;
  countOverride_ = 0;
}

bool CandidatePages::peek() const {
  if (pending_) return true;
  if (done_) return false;
  pendingFromFront_ = false;
  const bool hints = !codes_.empty();
  if (frontAt_ < front_.size()) {
    pending_ = std::move(front_[frontAt_++]);
    pendingUnits_ = text::utf16Length(*pending_);
    pendingFromFront_ = true;
    return true;
  }
  auto excluded = [this](std::string_view entry) {
    return (excludedMask_ & excludedBit(entry)) != 0 &&
           std::find(excluded_.begin(), excluded_.end(), entry) != excluded_.end();
  };
  if (isPacked_) {
    while (restAt_ < packed_.size()) {
      std::string_view entry = lists::next(packed_, restAt_);
      std::string_view code = hints ? nextCode() : std::string_view();
      size_t units = text::utf16LengthIfValid(entry);
      if (units == std::string_view::npos || excluded(entry)) continue;
      pending_.emplace(entry);
      pendingUnits_ = units;
      pendingCode_ = code;
      return true;
    }
  } else {
    while (restAt_ < rest_.size()) {
      std::string& entry = rest_[restAt_++];
      std::string_view code = hints ? nextCode() : std::string_view();
      if (excluded(entry)) continue;
      pending_ = std::move(entry);
      pendingUnits_ = text::utf16Length(*pending_);
      pendingCode_ = code;
      return true;
    }
  }
  done_ = true;
  return false;
}

void CandidatePages::buildPage() const {
  uint64_t width = 0;
  uint64_t n = 0;
  Page page;
  page.reserve(perPage_);
  const bool hints = !codes_.empty();
  const strokes::Hints hinter(typed_, typedWildcard_);
  while (peek()) {
    ++n;
    // The entry read ahead of a full page is looked at only when a page takes it.
    if (n > perPage_) break;
    size_t units = pendingUnits_;
    std::string_view code;
    if (hints) {
      code = pendingCode();
      // The width budget counts a hint as drawn inside braces; only a row (or the log) needs
      // it.
      if (!vertical_ || logEnabled()) {
        if (size_t shapes = hinter.length(code)) units += shapes + 2;
      }
    }
    width += candidateWidth(units, taken_);
    // Cumulative width 13 for the first seven, 11 for the eighth, 9 for the ninth.
    bool fits = width <= 9 + 2 * (9 - n) && width <= 13;
    if (!fits && !vertical_) break;
    NI_LOG("%lu %lu", static_cast<unsigned long>(width), static_cast<unsigned long>(n));
    page.push_back(std::move(*pending_));
    if (hints) takenCodes_.push_back(code);
    pending_.reset();
    ++taken_;
  }
  if (logEnabled()) {
    std::string shown;
    for (const std::string& candidate : page) shown += " " + candidate;
    NI_LOG("%s", shown.c_str());
  }
  pages_.push_back(std::move(page));
}

const Page* CandidatePages::page(size_t n) const {
  while (pages_.size() <= n && peek()) buildPage();
  return n < pages_.size() ? &pages_[n] : nullptr;
}

uint64_t CandidatePages::pageCount() const {
  if (countOverride_) return *countOverride_;
  while (peek()) buildPage();
  return pages_.size();
}

bool CandidatePages::hasPageAfter(size_t n) const {
  if (countOverride_) return n + 1 < *countOverride_;
  return n + 1 < pages_.size() || (n < pages_.size() && peek());
}

uint64_t CandidatePages::knownPageCount() const {
  if (countOverride_) return *countOverride_;
  return done_ && !pending_ ? pages_.size() : 0;
}

const std::vector<Page>& CandidatePages::pages() const {
  pageCount();
  return pages_;
}

bool CandidatePages::holdsInRest(std::string_view text) const {
  if (!isPacked_) return std::find(rest_.begin(), rest_.end(), text) != rest_.end();
  // An entry is the text between two NULs (or the start, or the end).
  std::string_view packed(packed_);
  if (packed.substr(0, text.size()) == text &&
      (packed.size() == text.size() || packed[text.size()] == '\0')) {
    return true;
  }
  std::string needle;
  needle.reserve(text.size() + 1);
  needle.push_back('\0');
  needle.append(text);
  for (size_t at = packed.find(needle); at != std::string_view::npos;
       at = packed.find(needle, at + 1)) {
    size_t end = at + needle.size();
    if (end == packed.size() || packed[end] == '\0') return true;
  }
  return false;
}

bool CandidatePages::restIsEmpty() const {
  if (!isPacked_) return rest_.empty();
  // Asked once by the lookup and again by the marked text: looked at once per list.
  if (restEmpty_) return *restEmpty_;
  restEmpty_ = true;
  for (size_t at = 0; at < packed_.size();) {
    std::string_view entry = lists::entryAt(packed_, at);
    if (text::isValidUtf8(entry)) {
      restEmpty_ = false;
      break;
    }
    at += entry.size() + 1;
  }
  return *restEmpty_;
}

}  // namespace numberinput
