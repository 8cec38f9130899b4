// One sync of this installation with the sync folder: read every snapshot there, merge them with
// the word list (its comments and order kept, through the list's own edit under its lock) and
// the learned file, then write this installation's own snapshots, and never another's.
//
// What this installation knows of the words is kept in the data folder beside the list
// (sync-words, in the snapshot's format), with the installation's id (sync-id, made once), so
// that a missing or unusable sync folder loses nothing: the next sync that reaches it carries
// everything. Hosts of one machine take turns by a lock on sync-id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace numberinput::sync {

struct SyncPaths {
  std::string folder;      // the folder the sync engine keeps (the setting)
  std::string dataFolder;  // this installation's data folder
  std::string wordsFile;   // the word list
  std::string learnedFile;
};

// $XDG_DATA_HOME/numberinput's words.txt and learned.db with the given folder.
SyncPaths defaultPaths(const std::string& folder);

struct SyncOutcome {
  bool wordsChanged = false;  // the word list was written
  size_t wordsTaken = 0;      // states merged in from other snapshots
  size_t learnedGrown = 0;    // learned entries that grew
  bool wroteSnapshot = false;
  // Each a line for the user naming the file or folder and why (a warning); empty: all went well.
  std::vector<std::string> problems;
};

// This installation's id, made on first use; empty (and *why) when the data folder cannot hold
// it.
std::string installationId(const std::string& dataFolder, std::string* why);

// The subfolder of the sync folder where the snapshots are.
std::string snapshotFolder(const std::string& folder);

// publishLearned: write this installation's own learned counts too (at most every minute and
// at exit; other installations' counts are merged in at every sync). now: milliseconds since
// the epoch, for the stamps (0: the clock).
SyncOutcome syncOnce(const SyncPaths& paths, bool publishLearned, uint64_t now = 0);

}  // namespace numberinput::sync
