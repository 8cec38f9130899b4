// store/learning/: what the input method learns from the user's choices.
//
// The file protocol, in short: learned.db (SQLite, WAL, mode 0600) in the user's data folder is
// shared by every host; each host appends its choices at once to journals of its own beside it
// (learned.db.choices.<pid>.<n>, mapped files, choice_journal.h) and one thread per host folds them
// into the file in the transaction that marks them folded, so a crash counts a choice once. Hosts
// take the data folder's lock (platform/guarded_file.h) shared to open the file and exclusively to
// set a damaged one aside (learned.db.corrupt-<time>) and restart it in place; the file is never
// renamed. Forgetting an entry writes a dated "forgotten" row, so older journal records of it are
// not folded in afterwards. learned_file.h is the writer, learned_lists.h the lists in memory,
// forget_learning.h the Delete key's forgetting.
//
// What the input method learned from the user's choices: for each candidate list (a code of
// one edition and mode, or the continuations of a commit), the entries chosen from it, how
// often and how recently.
//
// One SQLite file per user, $XDG_DATA_HOME/numberinput/learned.db, shared by every host:
// mode 0600, write-ahead log (learned_file.h). Everything it holds (at most kMaxEntries
// entries, plus up to kTrimSlack new ones between trims) is kept in memory (learned_lists.h),
// so that chosen() costs a hash lookup and no query.
//
// A choice is in memory at once and, in the same call, in one of this process's choice
// journals (mapped files beside the learned file, see choice_journal.h): from then on it
// survives a crash of the host, with no system call and no wait on the key. When a journal is
// full (the file has been locked by another process for long) the next one is started; only
// when none can be made do choices wait in memory (logged once). The typing thread never
// waits on the learned file: a thread of the store's own opens it, folds the journals in (the
// journal's mark in the same transaction as the counts, so that each choice counts once
// whatever the moment of a crash), reads it, and trims it. Journals left by a host that died
// are folded in by the next store to open.
//
// While keys come, the thread wakes every kRefreshInterval: it writes what waits and looks at
// the file's data version, which moves only when another connection (another host) committed;
// then it reads the whole file afresh and hands the lists to the caller's thread, which takes
// them at its next call. After kQuietTicks without a key it sleeps until the next one. At most
// kMaxEntries entries are kept in the file (at opening, and whenever kTrimSlack new entries
// went beyond); the least used go first.
//
// One thread at a time calls the store (the engine's); only the file work is on another.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "store/learning/choice_journal.h"
#include "store/learning/learned_file.h"
#include "store/learning/learned_lists.h"

namespace numberinput {

class LearnedStore {
 public:
  static constexpr size_t kMaxEntries = 20000;
  // Longer texts and keys are not learned: no candidate is that long.
  static constexpr size_t kMaxTextBytes = 256;
  static constexpr size_t kTrimSlack = 256;
  static constexpr std::chrono::milliseconds kRefreshInterval{250};
  static constexpr int kQuietTicks = 8;
  // The longest clear(), size() and flush() wait for the file to open.
  static constexpr std::chrono::seconds kOpenWait{2};
  // A file that cannot be opened (or only read) is tried again after kRefreshInterval, then
  // twice as long each time up to this, and at each activation (refreshSoon()).
  static constexpr std::chrono::seconds kRetryAtMost{30};

  // $XDG_DATA_HOME/numberinput/learned.db, or ~/.local/share/numberinput/learned.db.
  static std::string defaultPath();
  // Tests: called at named moments ("folded": a fold committed, its journal not marked yet).
  static void (*faultPoint)(const char* moment);

  // In the background: the first chosen() answers from memory (empty) until the file is read.
  // Otherwise open() returns once the file is read.
  explicit LearnedStore(std::string path, bool openInBackground = false);
  ~LearnedStore();
  LearnedStore(const LearnedStore&) = delete;
  LearnedStore& operator=(const LearnedStore&) = delete;

  const std::string& path() const { return path_; }
  // Starts opening the file if that was not begun yet (at once unless in the background). The
  // store is usable even while the file cannot be opened: choices wait in the journal, or in
  // memory, and are written once it can.
  bool open();
  // The texts chosen from the list named key, most often first, then most recently.
  std::vector<std::string> chosen(const std::string& key, size_t limit);
  // Records that text was chosen from the list named key (seen by chosen() at once, safe from
  // a crash of the host on return, in the file soon after); false when it cannot be stored:
  // too long.
  bool record(const std::string& key, const std::string& text);
  // Forgets what was learned of text in the list named key (it drops back to its place in the
  // list): in memory at once, and, as a choice is, through the journal into the file, where
  // the moment is kept so that no choice of it made earlier, still waiting in any host's
  // journal, is written afterwards. False when nothing was learned of it here.
  bool forget(const std::string& key, const std::string& text);
  // Returns when every choice recorded so far is in the file (or failed, logged); at once
  // when none is waiting.
  void flush();
  // Makes sure that every choice recorded survives a crash of this process: at once when a
  // journal holds them, the usual case; else by writing them now if that needs no wait.
  void makeDurable();
  // Has the store's thread look for other hosts' changes now (a host's activation), so that
  // they are in memory by the next key.
  void refreshSoon();
  // Forgets everything, and what any host chose up to now; false (logged) when the file could
  // not be emptied.
  bool clear();
  // Number of entries (tests and benchmarks).
  size_t size();
  // Returns once the file is open and read (or a first try found it unusable for now), or
  // after kOpenWait.
  void waitOpen();

 private:
  using Choice = ChoiceJournal::Choice;
  struct Queued {
    Choice choice;
    ChoiceJournal* journal;  // the journal holding it; null: none
    size_t journalEnd;       // the journal's end once it held the choice
  };
  // The caller's thread.
  void noteKey();
  void wakeWriter(bool refresh);
  void takeReloaded();
  void queueChoice(Choice choice);
  int64_t nextStamp();
  size_t journalChoice(const Choice& choice, ChoiceJournal*& journal);
  // The store's thread.
  void writeLoop();
  void openFile();
  // Under dbMutex_: opens the file, folds in what ended hosts left, reads it.
  bool tryOpen();
  // Under dbMutex_: a file not open (or only for reading) is tried again when due, or now.
  void retryOpen(bool now);
  bool openDone();
  // Under dbMutex_.
  void writeQueued();
  void refreshIfChanged(bool force);
  void trimIfFull(size_t added);

  std::string path_;
  bool background_;
  // Guards the file, shared by the caller and the writer.
  std::mutex dbMutex_;
  LearnedFile file_;
  size_t entries_ = 0;  // as counted at opening, plus the new entries since, less those trimmed
  int64_t dataVersion_ = -1;
  std::chrono::steady_clock::time_point nextTry_{};
  std::chrono::milliseconds retryDelay_{kRefreshInterval};

  // The caller's alone.
  bool tried_ = false;
  LearnedLists lists_;
  int64_t lastStamp_ = 0;  // of the last choice or forget: each later than the one before
  uint64_t keys_ = 0;

  // Guards what follows. Order: dbMutex_ first.
  std::mutex queueMutex_;
  std::condition_variable wake_;
  std::condition_variable opened_;
  bool openDone_ = false;
  std::atomic<bool> usable_{false};
  // This process's journals, the last one taking new choices.
  std::vector<std::unique_ptr<ChoiceJournal>> journals_;
  bool journalsFailed_ = false;  // no further one could be made (logged)
  // Choices not yet written, in order, and those being written (the writer took them).
  std::deque<Queued> queue_;
  std::vector<Queued> inFlight_;
  // Lists read afresh by the writer, not yet taken; with every choice written since it read.
  std::unique_ptr<LearnedLists> reloaded_;
  std::unique_ptr<LearnedLists> garbage_;  // lists the caller let go, freed by the writer
  int64_t clearedAt_ = 0;                  // choices before it are not applied to reloaded lists
  std::atomic<bool> reloadReady_{false};
  std::atomic<size_t> unwritten_{0};     // queued or being written
  std::atomic<size_t> notDurable_{0};    // of those, the ones no journal holds
  std::atomic<uint64_t> keySeen_{0};     // counts the caller's calls, for the writer to see keys
  std::atomic<bool> writerIdle_{false};  // waits for a key with no time limit
  bool refreshNow_ = false;
  bool retryNow_ = false;  // an activation came: try a file that could not be opened now
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace numberinput
