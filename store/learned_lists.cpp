/*
 * Keeps a ranked vector of entries for each key in a hash map. Filling in bulk goes through add(),
 * which appends without ranking, and has to end with sortAll(). After that apply() moves the one
 * entry it changed, and texts() copies from the front.
 */
#include "store/learned_lists.h"

#include <algorithm>
#include <limits>

namespace numberinput {
namespace {

bool ranksBefore(const LearnedLists::Entry& a, const LearnedLists::Entry& b) {
  return a.count != b.count ? a.count > b.count : a.last > b.last;
}

}  // namespace

void LearnedLists::add(std::string_view key, std::string_view text, int64_t count, int64_t last) {
  if (!held_ || key != heldKey_) {
    heldKey_.assign(key);
    // Elements of the map keep their address when it grows, so held_ stays good while further rows
    // of the key are added.
    held_ = &lists_[heldKey_];
  }
  held_->push_back({std::string(text), count, last});
}

void LearnedLists::sortAll() {
  held_ = nullptr;
  for (auto& [key, list] : lists_) std::stable_sort(list.begin(), list.end(), ranksBefore);
}

void LearnedLists::apply(const std::string& key, const std::string& text, int64_t last) {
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
    // With counts 4, 2, 2, choosing the third makes it 3: it passes one entry and stops behind the
    // 4.
    if (!ranksBefore(*at, *(at - 1))) break;
    std::swap(*at, *(at - 1));
  }
}

std::vector<std::string> LearnedLists::texts(const std::string& key, size_t limit) const {
  std::vector<std::string> texts;
  auto found = lists_.find(key);
  if (found == lists_.end()) return texts;
  texts.reserve(std::min(limit, found->second.size()));
  for (const Entry& entry : found->second) {
    if (texts.size() >= limit) break;
    texts.push_back(entry.text);
  }
  return texts;
}

}  // namespace numberinput
