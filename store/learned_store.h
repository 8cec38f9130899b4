// What the input method learned from the user's choices: for each candidate list (a code of
// one edition and mode, or the continuations of a commit), the entries chosen from it, how
// often and how recently.
//
// One SQLite file per user, $XDG_DATA_HOME/numberinput/learned.db, shared by every host:
// mode 0600, write-ahead log. Choices are written by a thread of the store's own, one
// transaction for those waiting, so that the key making a choice does not pay for the write.
// The next key first makes sure it is written (flushShared(): waits for the write under way,
// or writes it itself if the thread did not take it yet; a person's next key comes long after,
// so nobody waits in practice), and so does the store's end. A host that dies at any moment
// thus keeps every choice made before its last key and leaves a sound file. At most
// kMaxEntries entries are kept (at opening, and whenever kTrimSlack new entries went beyond);
// the least used go first. The log is folded into the file at opening and closing, and by
// SQLite every kCheckpointPages pages, so no key pays for it in between.
//
// Lists read are kept in memory, so that a key costs no query once its list was read; what
// other hosts record is seen within kRefreshInterval (the cache is dropped when the file's
// data version moved). A file that is not a sound learned store is moved aside
// and a new one started; one that cannot be written leaves learning off (the tables' order
// stands), both logged.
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

struct sqlite3;

namespace numberinput {

class LearnedStore {
 public:
  static constexpr size_t kMaxEntries = 20000;
  // Longer texts and keys are not learned: no candidate is that long.
  static constexpr size_t kMaxTextBytes = 256;
  static constexpr size_t kTrimSlack = 256;
  static constexpr int kCheckpointPages = 4096;
  static constexpr std::chrono::milliseconds kRefreshInterval{500};
  // Lists kept in memory; the cache starts afresh when it holds more.
  static constexpr size_t kMaxCachedLists = 8192;

  // $XDG_DATA_HOME/numberinput/learned.db, or ~/.local/share/numberinput/learned.db.
  static std::string defaultPath();
  // The store of defaultPath() as it was at the first call after start or reset, opened on
  // first use.
  static LearnedStore& shared();
  // Tests: the next shared() reads the path again.
  static void resetShared();
  // flush() on the shared store if it was made; costs nothing when no choice is waiting.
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
  // Records that text was chosen from the list named key (seen by chosen() at once, in the
  // file soon after); false when it cannot be stored: too long, or no usable file.
  bool record(const std::string& key, const std::string& text);
  // Returns when every choice recorded so far is in the file (or failed, logged); at once
  // when none is waiting.
  void flush();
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
  struct Choice {
    std::string key;
    std::string text;
    int64_t last;
  };
  static void apply(std::vector<Entry>& entries, const std::string& text, int64_t last);
  void writeLoop();
  // Under dbMutex_.
  void write(const std::vector<Choice>& choices);
  void writeQueued(std::vector<Choice>& choices);
  bool openFile();
  void refreshIfChanged();
  int64_t dataVersion();
  void close();
  // After SQLITE_CORRUPT or SQLITE_NOTADB: move the file aside and start afresh.
  void recover(const char* what);
  void trim();
  size_t countRows();

  std::string path_;
  // The connection, shared by the caller's reads and the writer; guards what follows.
  std::mutex dbMutex_;
  sqlite3* db_ = nullptr;
  std::unique_ptr<Statements> statements_;
  size_t entries_ = 0;  // as counted at opening, plus the new entries since, less those trimmed
  int64_t dataVersion_ = -1;
  std::atomic<bool> usable_{false};  // db_ is open

  // The caller's alone.
  bool tried_ = false;
  // Every entry of each list read, most often then most recently chosen first.
  std::unordered_map<std::string, std::vector<Entry>> cache_;
  std::chrono::steady_clock::time_point lastCheck_{};
  // Set by the writer when it dropped entries that lists in memory may hold.
  std::atomic<bool> cacheStale_{false};

  // Choices not yet written. Taken by the writer only while it holds dbMutex_, so that a
  // reader holding it finds each choice either in the file or here. Order: dbMutex_ first.
  std::mutex queueMutex_;
  std::condition_variable wake_;
  std::deque<Choice> queue_;
  std::atomic<size_t> unwritten_{0};  // queued or being written
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace numberinput
