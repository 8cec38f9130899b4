// The learned store's SQLite writer: the one connection to learned.db of a process.
//
// Besides the learned entries the file holds, per choice journal, how far its records are in
// the file (written in the transaction that folds them in, so that a crash at any moment
// counts each choice once), and when it was last emptied (choices made before that, wherever
// they still wait, are not written afterwards). Likewise, per forgotten entry, when it was
// forgotten: a choice of it made before is never written afterwards, a later one is.
//
// A file that is not a sound learned store (checked again under the exclusive lock on its
// folder, the one the settings file and the word list take) is copied aside, never over an
// earlier copy, its log beside it, and then started afresh in place through SQLite: the file
// is never renamed, since another host may have it open. Every opening holds that lock shared
// while it checks the file, so that no copy is taken while another host changes it. Any other
// failure (another process holding the file, no room, a read-only or unreadable folder) is
// the caller's to try again later; a file that can only be read is read and used.
// Not thread-safe: the learned store calls it under its own lock.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/learning/choice_journal.h"
#include "store/learning/learned_lists.h"

struct sqlite3;

namespace numberinput {

class LearnedFile {
 public:
  using Choice = ChoiceJournal::Choice;
  // How far one journal's records are in the file.
  struct FoldMark {
    std::string journal;
    uint32_t generation = 0;
    size_t offset = 0;
  };
  static constexpr int kCheckpointPages = 4096;
  // How long a write waits for another host's write to end.
  static constexpr int kBusyMilliseconds = 200;

  explicit LearnedFile(std::string path);
  ~LearnedFile();
  LearnedFile(const LearnedFile&) = delete;
  LearnedFile& operator=(const LearnedFile&) = delete;

  // How long an opening waits for the lock on the folder.
  static constexpr std::chrono::milliseconds kLockWait{2000};

  // Makes the folder and the file if need be, the user's alone: empty, or why it cannot.
  static std::string makeFile(const std::string& path);
  // Opens (creating) and checks the file, read-only when it cannot be written; false (logged,
  // the user told once until it opens) when it cannot be used now: worth trying again later.
  bool open();
  bool isOpen() const { return db_ != nullptr; }
  // Open, but only for reading (a read-only home): writes fail until reopenWritable().
  bool readOnly() const { return db_ != nullptr && readOnly_; }
  // A read-only file that can be written now is opened again for writing; true when it was.
  bool reopenWritable();
  // The last open() failed only because another process held the file: worth trying again
  // soon.
  bool busy() const { return busy_; }
  void close();
  // Adds the choices and records the marks, in one transaction; choices made before the file
  // was last emptied are left out. False (logged once until a write succeeds) when not
  // written. After a corrupt file was replaced, they go into the new one.
  bool write(const std::vector<Choice>& choices, const std::vector<FoldMark>& marks,
             size_t* added = nullptr);
  // Every entry, and when the file was last emptied; false when it could not be read.
  bool load(LearnedLists& lists, int64_t* clearedAt);
  // Moves only when another connection committed since.
  int64_t dataVersion();
  // Keeps the maxEntries most used entries; false when nothing was dropped.
  bool trim(size_t maxEntries);
  size_t rows();
  size_t foldedOffset(const std::string& journal, uint32_t generation);
  void forgetJournal(const std::string& journal);
  // Empties the file; choices made up to now are no longer written by any host. False
  // (logged) when the file could not be emptied.
  bool clear();
  // Tells (once) whether the file changed under what was read from it: replaced, or trimmed.
  bool takeReplaced();
  // Whether a write may wait for another host's (false: it gives up at once).
  void setWaiting(bool wait);
  const std::string& path() const { return path_; }

 private:
  struct Statements;
  enum class Access { kWrite, kRead, kImmutable };
  static bool isCorruption(int rc);
  bool openChecked(std::string& message, int& rc, Access access);
  bool openReadOnly(std::string& message, int& rc);
  int prepareStatements();
  // Keeps a copy of the corrupt file and its log, then empties it in place; false (logged)
  // when either could not be done, the file then left as it is.
  bool keepAndReset(const std::string& why);
  bool failed(const std::string& message, int rc);
  // In writeOnce's transaction: one choice or forget.
  int writeChoice(const Choice& choice, size_t& added);
  int writeOnce(const std::vector<Choice>& choices, const std::vector<FoldMark>& marks,
                size_t& added);
  void recover(const char* what);

  std::string path_;
  sqlite3* db_ = nullptr;
  std::unique_ptr<Statements> statements_;
  bool failing_ = false;
  bool replaced_ = false;
  bool busy_ = false;
  bool readOnly_ = false;
  bool warnedOpen_ = false;      // the user was told it cannot be opened
  bool warnedReadOnly_ = false;  // ... that it is read-only
  bool warnedFull_ = false;      // ... that choices wait for room
};

}  // namespace numberinput
