#include "engine/candidate_pages.h"

#include <algorithm>
#include <cstring>

#include "engine/stroke_hints.h"
#include "platform/log.h"
#include "platform/text.h"

namespace numberinput {
namespace {

// Width of a candidate of `length` UTF-16 units against the horizontal budget: long words
// count 5, the list's very first candidate half its length.
uint64_t candidateWidth(uint64_t length, size_t position) {
  if (length > 5) return 5;
  return position == 0 ? (length + 1) / 2 : length;
}

// The packed entry that begins at byte `at`: up to its NUL, or to the end for a last entry
// without one.
std::string_view packedEntry(const std::string& packed, size_t at) {
  const char* begin = packed.data() + at;
  const void* nul = std::memchr(begin, '\0', packed.size() - at);
  return std::string_view(
      begin, nul ? static_cast<size_t>(static_cast<const char*>(nul) - begin) : packed.size() - at);
}

}  // namespace

void CandidatePages::start(bool vertical, uint64_t perPage) {
  front_.clear();
  excluded_.clear();
  vertical_ = vertical;
  perPage_ = perPage;
  rest_.clear();
  packed_.clear();
  isPacked_ = false;
  countOverride_.reset();
  codes_.clear();
  typed_.clear();
  codesAt_ = 0;
  hintBytes_.clear();
  pendingHint_ = 0;
  taken_ = 0;
  frontAt_ = 0;
  restAt_ = 0;
  pending_.reset();
  done_ = false;
  pages_.clear();
}

void CandidatePages::setRest(std::vector<std::string> rest) {
  rest_ = std::move(rest);
}

void CandidatePages::setPacked(std::string packed) {
  packed_ = std::move(packed);
  isPacked_ = true;
}

void CandidatePages::setFront(std::vector<std::string> front, std::vector<std::string> excluded) {
  front_ = std::move(front);
  excluded_ = std::move(excluded);
}

std::string CandidatePages::takeCodes() {
  std::string codes = std::move(codes_);
  codes.clear();
  codes_.clear();
  return codes;
}

void CandidatePages::setCodes(std::string codes, std::string typed) {
  codes_ = std::move(codes);
  typed_ = std::move(typed);
}

std::string_view CandidatePages::nextCode() const {
  if (codesAt_ >= codes_.size()) return {};
  // Codes are a few digits: a plain scan for the NUL costs less than a call to memchr.
  const char* begin = codes_.data() + codesAt_;
  const char* end = codes_.data() + codes_.size();
  const char* nul = begin;
  while (nul != end && *nul != '\0') ++nul;
  std::string_view code(begin, static_cast<size_t>(nul - begin));
  codesAt_ += code.size() + 1;
  return code;
}

std::string_view CandidatePages::codeInRest(std::string_view text) const {
  size_t at = 0;
  for (size_t i = 0, codeAt = 0; codeAt < codes_.size(); ++i) {
    std::string_view code = packedEntry(codes_, codeAt);
    codeAt += code.size() + 1;
    std::string_view entry;
    if (isPacked_) {
      if (at >= packed_.size()) break;
      entry = packedEntry(packed_, at);
      at += entry.size() + 1;
    } else {
      if (i >= rest_.size()) break;
      entry = rest_[i];
    }
    if (entry == text) return code;
  }
  return {};
}

void CandidatePages::hintPending() const {
  if (codes_.empty() || pendingHinted_) return;
  pendingHinted_ = true;
  std::string_view code = pendingFromFront_ ? codeInRest(*pending_) : pendingCode_;
  size_t before = pending_->size();
  pendingUnits_ += strokes::appendHint(*pending_, typed_, code);
  pendingHint_ = pending_->size() - before;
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
  pendingHint_ = 0;
  pendingHinted_ = false;
  pendingFromFront_ = false;
  const bool hints = !codes_.empty();
  if (frontAt_ < front_.size()) {
    pending_ = std::move(front_[frontAt_++]);
    pendingUnits_ = text::utf16Length(*pending_);
    pendingFromFront_ = true;
    return true;
  }
  auto excluded = [this](std::string_view entry) {
    return std::find(excluded_.begin(), excluded_.end(), entry) != excluded_.end();
  };
  if (isPacked_) {
    while (restAt_ < packed_.size()) {
      std::string_view entry = packedEntry(packed_, restAt_);
      restAt_ += entry.size() + 1;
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
  while (peek()) {
    ++n;
    // The entry read ahead of a full page gets its hint only when a page shows it.
    if (n > perPage_) break;
    if (!codes_.empty()) hintPending();
    width += candidateWidth(pendingUnits_, taken_);
    // Cumulative width 13 for the first seven, 11 for the eighth, 9 for the ninth.
    bool fits = width <= 9 + 2 * (9 - n) && width <= 13;
    if (!fits && !vertical_) break;
    NI_LOG("%lu %lu", static_cast<unsigned long>(width), static_cast<unsigned long>(n));
    page.push_back(std::move(*pending_));
    if (!codes_.empty()) hintBytes_.push_back(pendingHint_);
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

std::string_view CandidatePages::withoutHint(size_t n, size_t index) const {
  const Page* shown = page(n);
  if (!shown || index >= shown->size()) return {};
  std::string_view entry = (*shown)[index];
  if (!hintBytes_.empty()) {
    size_t at = index;
    for (size_t before = 0; before < n; ++before) at += pages_[before].size();
    if (at < hintBytes_.size()) entry.remove_suffix(hintBytes_[at]);
  }
  return entry;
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
  for (size_t at = 0; at < packed_.size();) {
    std::string_view entry = packedEntry(packed_, at);
    if (text::isValidUtf8(entry)) return false;
    at += entry.size() + 1;
  }
  return true;
}

}  // namespace numberinput
