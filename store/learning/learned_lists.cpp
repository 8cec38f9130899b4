/*
 * Keeps ranked lists of entries in memory, one per key, with the time each key and text pair was
 * last forgotten. Loading goes through add() in any order and then sortAll(), which must run
 * before apply() or texts(): the first restores order by moving one entry, the second reads from
 * the front. Only apply() checks the forgotten times. Nothing here locks.
 */
#include "store/learning/learned_lists.h"

#include <algorithm>
#include <limits>

namespace numberinput {
namespace {

// The NUL keeps pairs apart: without it, "ab" with "c" and "a" with "bc" would both give "abc".
std::string forgottenKey(std::string_view key, std::string_view text) {
  std::string joined(key);
  joined += '\0';
  joined += text;
  return joined;
}

bool ranksBefore(const LearnedLists::Entry& a, const LearnedLists::Entry& b) {
  return a.count != b.count ? a.count > b.count : a.last > b.last;
}

}  // namespace

void LearnedLists::add(std::string_view key, std::string_view text, int64_t count, int64_t last) {
  if (!held_ || key != heldKey_) {
    heldKey_.assign(key);
    held_ = &lists_[heldKey_];
  }
  held_->push_back({std::string(text), count, last});
}

void LearnedLists::sortAll() {
  held_ = nullptr;
  for (auto& [key, list] : lists_) std::stable_sort(list.begin(), list.end(), ranksBefore);
}

void LearnedLists::apply(const std::string& key, const std::string& text, int64_t last) {
  if (!forgotten_.empty()) {
    auto found = forgotten_.find(forgottenKey(key, text));
    // A choice at the very moment of forgetting is dropped too: forgotten at 500, one at 500 is
    // left out and one at 501 counts.
    if (found != forgotten_.end() && last <= found->second) return;
  }
  held_ = nullptr;
  std::vector<Entry>& entries = lists_[key];
  auto found =
      std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.text == text; });
  if (found == entries.end()) {
    entries.push_back({text, 0, 0});
    found = entries.end() - 1;
  }
  if (found->count < std::numeric_limits<int64_t>::max()) ++found->count;
  found->last = last;
  // Forward past those it now ranks before; the list was in order, so the rest stays so.
  for (auto at = found; at != entries.begin(); --at) {
    // With counts 5, 3, 3, raising the last to 4 swaps it once and stops behind the 5.
    if (!ranksBefore(*at, *(at - 1))) break;
    std::swap(*at, *(at - 1));
  }
}

// The time is noted even when the list lacks the text, so an older choice applied later is still
// left out.
bool LearnedLists::forget(const std::string& key, const std::string& text, int64_t at) {
  // The list may be erased below, which would leave held_ dangling.
  held_ = nullptr;
  int64_t& forgottenAt = forgotten_[forgottenKey(key, text)];
  forgottenAt = std::max(forgottenAt, at);
  auto list = lists_.find(key);
  if (list == lists_.end()) return false;
  std::vector<Entry>& entries = list->second;
  auto found =
      std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.text == text; });
  if (found == entries.end()) return false;
  entries.erase(found);
  if (entries.empty()) lists_.erase(list);
  return true;
}

void LearnedLists::addForgotten(std::string_view key, std::string_view text, int64_t at) {
  int64_t& forgottenAt = forgotten_[forgottenKey(key, text)];
  forgottenAt = std::max(forgottenAt, at);
}

bool LearnedLists::holds(const std::string& key, const std::string& text) const {
  auto list = lists_.find(key);
  if (list == lists_.end()) return false;
  return std::any_of(list->second.begin(), list->second.end(),
                     [&](const Entry& e) { return e.text == text; });
}

std::vector<std::string> LearnedLists::texts(const std::string& key, size_t limit) const {
  std::vector<std::string> texts;
  auto found = lists_.find(key);
  if (found == lists_.end()) return texts;
  // The limit may far exceed the list, so the smaller of the two is reserved.
  texts.reserve(std::min(limit, found->second.size()));
  for (const Entry& entry : found->second) {
    if (texts.size() >= limit) break;
    texts.push_back(entry.text);
  }
  return texts;
}

}  // namespace numberinput
