// The merge of every installation's snapshot, with no clock trusted: a change's stamp is larger
// than every stamp its installation had seen when it was made (so a change made after seeing
// another always wins over it), and at least the time in milliseconds (so that of two changes
// made apart, unseen by each other, the later one wins unless a clock is far off). Of equal
// stamps the larger installation id wins, the same on every machine.
//
// Words: each installation keeps the latest state of every word it ever knew (in the list, or
// removed), its own changes and those merged in; the union of the snapshots, the latest state of
// each word winning, is the list. Learned counts: each installation publishes only the counts
// of its own choices; what an installation merged in from another is remembered with that
// other's count, so that only the growth of a count is added, once, however often it is read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "store/sync/sync_files.h"

namespace numberinput {
class UserWordsDocument;
}

namespace numberinput::sync {

// The stamp of a change made now, after every change with a stamp up to latestSeen.
uint64_t nextStamp(uint64_t latestSeen, uint64_t nowMilliseconds);
uint64_t latestStamp(const WordStates& states);

// Records as the user's own changes (made by self at stamps after latestSeen) what differs
// between the list as it is now and the words that known says are in it: a word that came is
// added, a word that went is removed. With no known states yet (sync just turned on), the
// list's words are taken as the oldest adds, so that a removal elsewhere still wins over them.
// Returns the latest stamp used (latestSeen when nothing changed).
uint64_t noteListChanges(WordStates& known, bool firstTime, const UserWordsDocument& list,
                         const std::string& self, uint64_t latestSeen, uint64_t now);

// Takes every state of theirs that is later than ours; how many. A word or code the list
// cannot hold is left out.
size_t mergeStates(WordStates& ours, const WordStates& theirs);

// Brings the list to the states: adds the words in them that it lacks (at the end, with their
// code and mark), removes the words removed. True when the list changed.
bool applyStates(const WordStates& states, UserWordsDocument& list);

// The growth of each of peer's counts over what was merged from it already.
LearnedCounts growth(const LearnedCounts& peer, const LearnedCounts& merged);

// The counts of this installation's own choices: the file's counts less what was merged into
// them from others (never below zero: the file may have been trimmed or emptied since).
LearnedCounts ownCounts(const LearnedCounts& file, const LearnedCounts& mergedFromOthers);

}  // namespace numberinput::sync
