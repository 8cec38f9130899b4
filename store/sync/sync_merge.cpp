/*
 * Holds the rules of the merge, on values in memory only. For words, noteListChanges() turns edits
 * of the list into stamped states, mergeStates() takes in another installation's later states, and
 * applyStates() carries the result back into the list. The edits must be noted before states are
 * applied: a word just deleted by the user would otherwise still be known as present and be added
 * again. Learned counts need only growth().
 */
#include "store/sync/sync_merge.h"

#include <algorithm>
#include <set>

#include "store/user_words/user_words_document.h"

namespace numberinput::sync {

// Goes past every stamp seen even if this clock is behind: seen 100 and now 90 gives 101, while
// now 200 gives 200.
uint64_t nextStamp(uint64_t latestSeen, uint64_t nowMilliseconds) {
  return std::max(latestSeen + 1, nowMilliseconds);
}

uint64_t latestStamp(const WordStates& states) {
  uint64_t latest = 0;
  for (const auto& entry : states) latest = std::max(latest, entry.second.stamp);
  return latest;
}

uint64_t noteListChanges(WordStates& known, bool firstTime, const UserWordsDocument& list,
                         const std::string& self, uint64_t latestSeen, uint64_t now) {
  uint64_t latest = latestSeen;
  // On the first time all words get stamp 1, so a change stamped later elsewhere wins over them.
  // Otherwise each change moves `latest` on: from 100 with the clock at 90, two new words get 101
  // and 102.
  auto stamp = [&] { return firstTime ? 1 : (latest = nextStamp(latest, now)); };
  std::set<std::string> inList;
  for (const UserWord& word : list.words()) {
    // A word on several lines (several codes of its own) travels with its first.
    if (!inList.insert(word.word).second) continue;
    auto found = known.find(word.word);
    if (found != known.end() && found->second.present) continue;
    WordState& state = known[word.word];
    state = WordState{true, stamp(), self, word.code, word.madeByUse};
  }
  // A word gone from the list keeps its entry, marked as removed; erasing it would leave nothing
  // to tell the others of the removal.
  for (auto& [word, state] : known) {
    if (!state.present || inList.count(word)) continue;
    state = WordState{false, stamp(), self, "", false};
  }
  return latest;
}

size_t mergeStates(WordStates& ours, const WordStates& theirs) {
  size_t taken = 0;
  for (const auto& [word, state] : theirs) {
    if (!UserWordsDocument::checkWord(word).empty()) continue;
    if (state.present && !state.code.empty() && !UserWordsDocument::checkCode(state.code).empty())
      continue;
    auto found = ours.find(word);
    // An equal state is not later, so merging the same snapshot again takes nothing and returns 0.
    if (found != ours.end() && !state.laterThan(found->second)) continue;
    ours[word] = state;
    ++taken;
  }
  return taken;
}

// Only differences are applied: a word in the list without a state is left alone. True when the
// list reports a change.
bool applyStates(const WordStates& states, UserWordsDocument& list) {
  std::set<std::string> inList;
  for (const UserWord& word : list.words()) inList.insert(word.word);
  // Words new to the list come at its end in the order they were made.
  std::vector<std::pair<uint64_t, UserWord>> added;
  std::vector<std::string> removed;
  for (const auto& [word, state] : states) {
    if (state.present && !inList.count(word)) {
      added.push_back({state.stamp, UserWord{word, state.code, state.madeByUse, 0}});
    } else if (!state.present && inList.count(word)) {
      removed.push_back(word);
    }
  }
  // Stable, so words with one stamp, such as the 1 of a first time, stay in the map's order.
  std::stable_sort(added.begin(), added.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<UserWord> words;
  words.reserve(added.size());
  for (auto& entry : added) words.push_back(std::move(entry.second));
  return list.change(words, removed) > 0;
}

// A peer at 8 with 5 merged gives 3. A count that is equal or has shrunk is left out, so no growth
// is zero or negative.
LearnedCounts growth(const LearnedCounts& peer, const LearnedCounts& merged) {
  LearnedCounts out;
  for (const auto& [key, count] : peer) {
    auto found = merged.find(key);
    int64_t before = found == merged.end() ? 0 : found->second.count;
    if (count.count > before) out[key] = LearnedCount{count.count - before, count.last};
  }
  return out;
}

// What the file holds beyond what others brought is its growth over their merged counts.
LearnedCounts ownCounts(const LearnedCounts& file, const LearnedCounts& mergedFromOthers) {
  return growth(file, mergedFromOthers);
}

}  // namespace numberinput::sync
