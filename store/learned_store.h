// What the input method learned from the user's choices: for each candidate list (a code of
// one edition and mode, or the continuations of a commit), the entries chosen from it, how
// often and how recently.
//
// One SQLite file per user, $XDG_DATA_HOME/numberinput/learned.db, shared by every host:
// mode 0600, write-ahead log. Everything it holds (at most kMaxEntries entries, plus up to
// kTrimSlack new ones between trims) is kept in memory, so that chosen() costs a hash lookup
// and no query.
//
// A choice is in memory at once and, in the same call, in this process's choice journal (a
// mapped file beside the learned file, see choice_journal.h): from then on it survives a crash
// of the host, with no system call and no wait on the key. A thread of the store's own folds
// the journal into the learned file, one transaction for the choices of a tick; a journal left
// by a host that died is folded in by the next store to open. Should the journal be unusable,
// each key first writes the choice the previous key made (flushShared()), as a fallback.
//
// While keys come, the thread wakes every kRefreshInterval: it writes what waits and looks at
// the file's data version, which moves only when another connection (another host) committed;
// then it reads the whole file afresh and hands the lists to the caller's thread, which takes
// them at its next call. After kQuietTicks without a key it sleeps until the next one. At most
// kMaxEntries entries are kept in the file (at opening, and whenever kTrimSlack new entries
// went beyond); the least used go first. The log is folded into the file at opening and
// closing, and by SQLite every kCheckpointPages pages.
//
// A file that is not a sound learned store is moved aside and a new one started; one that
// cannot be written leaves learning off (the tables' order stands), both logged.
//
// One thread at a time calls the store (the engine's); only the writing is on another.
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
#include <unordered_map>
#include <vector>

#include "store/choice_journal.h"

struct sqlite3;

namespace numberinput {

class LearnedStore {
 public:
  static constexpr size_t kMaxEntries = 20000;
  // Longer texts and keys are not learned: no candidate is that long.
  static constexpr size_t kMaxTextBytes = 256;
  static constexpr size_t kTrimSlack = 256;
  static constexpr int kCheckpointPages = 4096;
  static constexpr std::chrono::milliseconds kRefreshInterval{250};
  static constexpr int kQuietTicks = 8;

  // $XDG_DATA_HOME/numberinput/learned.db, or ~/.local/share/numberinput/learned.db.
  static std::string defaultPath();
  // The store of defaultPath() as it was at the first call after start or reset, opened on
  // first use.
  static LearnedStore& shared();
  // Tests: the next shared() reads the path again.
  static void resetShared();
  // Makes sure that every choice the shared store (if made) recorded survives a crash of this
  // process: at once when the journal holds them, the usual case; else by writing them now.
  static void flushShared();

  explicit LearnedStore(std::string path);
  ~LearnedStore();
  LearnedStore(const LearnedStore&) = delete;
  LearnedStore& operator=(const LearnedStore&) = delete;

  const std::string& path() const { return path_; }
  // Opens the file if that was not tried yet; false when it is not usable.
  bool open();
  // The texts chosen from the list named key, most often first, then most recently.
  std::vector<std::string> chosen(const std::string& key, size_t limit);
  // Records that text was chosen from the list named key (seen by chosen() at once, safe from
  // a crash of the host on return, in the file soon after); false when it cannot be stored:
  // too long, or no usable file.
  bool record(const std::string& key, const std::string& text);
  // Returns when every choice recorded so far is in the file (or failed, logged); at once
  // when none is waiting.
  void flush();
  // Has the store's thread look for other hosts' changes now (a host's activation), so that
  // they are in memory by the next key.
  void refreshSoon();
  // Forgets everything; false when the file could not be emptied.
  bool clear();
  // Number of entries (tests and benchmarks).
  size_t size();

 private:
  struct Statements;
  struct Entry {
    std::string text;
    int64_t count;
    int64_t last;
  };
  // Every list learned, each most often then most recently chosen first.
  using Lists = std::unordered_map<std::string, std::vector<Entry>>;
  using Choice = ChoiceJournal::Choice;
  struct Queued {
    Choice choice;
    size_t journalEnd;  // the journal's end once it held the choice; 0: not in the journal
  };
  static void apply(Lists& lists, const Choice& choice);
  // The caller's thread.
  void noteKey();
  void wakeWriter(bool refresh);
  void takeReloaded();
  void writeLoop();
  // Under dbMutex_.
  // False when not written (logged): the choices wait for the next try. After a corrupt file
  // was replaced, they go into the new one (afresh: that was the try).
  bool write(const std::vector<Choice>& choices, bool afresh = false);
  void writeQueued();
  bool openFile();
  bool load(Lists& lists);
  void refreshIfChanged();
  int64_t dataVersion();
  void close();
  // After SQLITE_CORRUPT or SQLITE_NOTADB: move the file aside and start afresh.
  void recover(const char* what);
  void trim();
  size_t countRows();

  std::string path_;
  // The connection, shared by the caller and the writer; guards what follows.
  std::mutex dbMutex_;
  sqlite3* db_ = nullptr;
  std::unique_ptr<Statements> statements_;
  size_t entries_ = 0;  // as counted at opening, plus the new entries since, less those trimmed
  int64_t dataVersion_ = -1;
  bool reloadWanted_ = false;        // the file changed under the lists in memory (trim, new file)
  bool failing_ = false;             // the last write failed (logged once until one succeeds)
  std::atomic<bool> usable_{false};  // db_ is open

  // The caller's alone.
  bool tried_ = false;
  Lists lists_;
  uint64_t keys_ = 0;

  // Guards what follows. Order: dbMutex_ first.
  std::mutex queueMutex_;
  std::condition_variable wake_;
  ChoiceJournal journal_;
  // Choices not yet written, in order, and those being written (the writer took them).
  std::deque<Queued> queue_;
  std::vector<Queued> inFlight_;
  // Lists read afresh by the writer, not yet taken; with every choice written since it read.
  std::unique_ptr<Lists> reloaded_;
  std::unique_ptr<Lists> garbage_;  // lists the caller let go, freed by the writer
  std::atomic<bool> reloadReady_{false};
  std::atomic<size_t> unwritten_{0};     // queued or being written
  std::atomic<size_t> notDurable_{0};    // of those, the ones the journal does not hold
  std::atomic<uint64_t> keySeen_{0};     // counts the caller's calls, for the writer to see keys
  std::atomic<bool> writerIdle_{false};  // waits for a key with no time limit
  bool refreshNow_ = false;
  bool journalFullLogged_ = false;
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace numberinput
