// The learned store's SQLite writer: the one connection to learned.db of a process.
//
// Besides the learned entries the file holds, per choice journal, how far its records are in
// the file (written in the transaction that folds them in, so that a crash at any moment
// counts each choice once), and when it was last emptied (choices made before that, wherever
// they still wait, are not written afterwards).
//
// A file that is not a sound learned store is moved aside, once, under the lock on its folder
// (the one the settings file takes), never over an earlier copy, its log beside it; a new one
// is started. Not thread-safe: the learned store calls it under its own lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/choice_journal.h"
#include "store/learned_lists.h"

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

  // Makes the folder and the file if need be, the user's alone; false (logged) when it cannot:
  // a quick look, before the file is opened in the background.
  static bool prepare(const std::string& path);
  // Opens (creating) and checks the file; false (logged) when it cannot be used.
  bool open();
  bool isOpen() const { return db_ != nullptr; }
  // The last open() failed only because another process held the file: worth trying again.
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
  bool openChecked(std::string& message, int& rc);
  void setAside(const std::string& message);
  int writeOnce(const std::vector<Choice>& choices, const std::vector<FoldMark>& marks,
                size_t& added);
  void recover(const char* what);

  std::string path_;
  sqlite3* db_ = nullptr;
  std::unique_ptr<Statements> statements_;
  bool failing_ = false;
  bool replaced_ = false;
  bool busy_ = false;
};

}  // namespace numberinput
