/*
 * Runs the thread that keeps the coded word list up to date, and holds the locked
 * read-change-write that edits share. Callers leave requests under mutex_ and wake the thread;
 * loop() takes them, writes the words made by use through edit(), then has reload() compare stamps
 * and, if something changed, load or build an index and publish it. The file work is done with
 * mutex_ released, so a caller does not wait for it unless it asks to in waitIdle().
 */
#include "store/user_words/user_words.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/guarded_file.h"
#include "platform/log.h"
#include "platform/user_dirs.h"
#include "store/character_strokes.h"
#include "store/user_words/user_word_cache.h"

namespace numberinput {
namespace fs = std::filesystem;

struct UserWords::Stamp {
  std::string file;
  std::string tables;
};

std::string UserWords::fileStamp(const std::string& path) {
  struct stat status {};
  // stat() follows a symlink, so the target is what gets stamped. A failure gives "absent", and a
  // file that stays missing therefore counts as unchanged.
  if (::stat(path.c_str(), &status) != 0) return "absent";
  return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + ":" +
         std::to_string(status.st_size) + ":" + std::to_string(status.st_mtim.tv_sec) + "." +
         std::to_string(status.st_mtim.tv_nsec) + ":" + std::to_string(status.st_ctim.tv_sec) +
         "." + std::to_string(status.st_ctim.tv_nsec);
}

std::string UserWords::tablesStamp(const std::string& simplifiedTable,
                                   const std::string& traditionalTable) {
  // The paths are part of it, so that going over to another table counts as a change even where
  // the file stamps agree, as for two missing files.
  return simplifiedTable + "|" + fileStamp(simplifiedTable) + "|" + traditionalTable + "|" +
         fileStamp(traditionalTable);
}

std::string UserWords::defaultPath() {
  return (fs::path(userBaseDir("XDG_DATA_HOME", ".local/share")) / "numberinput" / "words.txt")
      .string();
}

UserWords::UserWords(std::string path, std::string cachePath)
    : path_(std::move(path)), cachePath_(std::move(cachePath)) {
  // Started in the body, once the members exist: from the initialiser list it could run loop()
  // before loaded_ and strokes_, which are declared after thread_.
  thread_ = std::thread([this] { loop(); });
}

UserWords::~UserWords() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock, or the thread could check the flag, miss the notice and sleep on. The
    // round under way is finished before join() returns; requests still queued are dropped, so
    // call waitIdle() first where they matter.
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void UserWords::refreshSoon(const std::string& simplifiedTable,
                            const std::string& traditionalTable) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tables_[0] = simplifiedTable;
    tables_[1] = traditionalTable;
    // A flag, not a queue: several calls before the thread gets to them make one reload, with the
    // tables given last.
    refreshWanted_ = true;
  }
  wake_.notify_all();
}

std::shared_ptr<const UserWordIndex> UserWords::index() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The caller's copy keeps its index alive after reload() publishes another.
  return index_;
}

void UserWords::addMadeByUse(const std::string& word) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Additions and removals share one queue, so that an add followed by a forget of the same word
    // is carried out in that order.
    pendingMadeByUse_.emplace_back(word, true);
  }
  wake_.notify_all();
}

void UserWords::forgetMadeByUse(const std::string& word) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pendingMadeByUse_.emplace_back(word, false);
  }
  wake_.notify_all();
}

void UserWords::refreshAgain() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (tables_[0].empty() && tables_[1].empty()) return;
    refreshWanted_ = true;
  }
  wake_.notify_all();
}

void UserWords::waitIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  // busy_ is needed besides the other two, since loop() empties the queue and clears the flag
  // before it does the work.
  idle_.wait(lock, [&] { return !busy_ && !refreshWanted_ && pendingMadeByUse_.empty(); });
}

void UserWords::loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || refreshWanted_ || !pendingMadeByUse_.empty(); });
    if (stopping_) return;
    busy_ = true;
    std::vector<std::pair<std::string, bool>> madeByUse;
    // Taken over in one step under the lock; what is asked during the file work below waits for
    // another round.
    madeByUse.swap(pendingMadeByUse_);
    refreshWanted_ = false;
    lock.unlock();
    for (const auto& [word, add] : madeByUse) {
      std::string message;
      auto addWord = [&](UserWordsDocument& document) {
        // add() alone would compare the code too, and give a word already there with its own code
        // a second line.
        return !document.contains(word) && document.add(word, "", true);
      };
      auto forgetWord = [&](UserWordsDocument& document) {
        const auto& words = document.words();
        bool handMade = std::any_of(words.begin(), words.end(), [&](const UserWord& w) {
          return w.word == word && !w.madeByUse;
        });
        // remove() drops every line of the word, so one hand-made line is enough to leave them all
        // in place.
        return !handMade && document.remove(word) > 0;
      };
      bool done = add ? edit(path_, addWord, &message) : edit(path_, forgetWord, &message);
      if (done) {
        NI_LOG("words: %s %s", word.c_str(), add ? "made by use" : "made by use forgotten");
      } else {
        NI_WARN("word list %s: %s", path_.c_str(), message.c_str());
      }
    }
    reload();
    lock.lock();
    busy_ = false;
    idle_.notify_all();
  }
}

void UserWords::reload() {
  std::string tables[2];
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tables[0] = tables_[0];
    tables[1] = tables_[1];
  }
  // Taken before the file is read: a change made in between leaves an older stamp in loaded_, and
  // the next look reads again. Stamped afterwards, that change could be missed.
  Stamp stamp{fileStamp(path_), tablesStamp(tables[0], tables[1])};
  if (loaded_ && loaded_->file == stamp.file && loaded_->tables == stamp.tables) return;

  // Warnings are given once per version of the file.
  const bool fileChanged = !loaded_ || loaded_->file != stamp.file;
  // An unchanged list is taken from the cache without holding its text.
  std::optional<UserWordCache::Entry> entry;
  if (std::optional<std::string> key = UserWordCache::keyOfFile(path_, stamp.tables))
    entry = UserWordCache::load(cachePath_, *key);
  if (entry) {
    NI_LOG("words: %zu from %s", entry->index->size(), cachePath_.c_str());
  } else {
    guarded_file::ReadResult file = guarded_file::read(path_);
    if (file.kind == guarded_file::ReadResult::Kind::kUnreadable)
      NI_WARN("word list %s %s; no words of it are offered", path_.c_str(), file.why.c_str());
    // build() leaves strokes_ set, which the size() call below depends on.
    entry = build(file.text, tables, stamp.tables);
    // Only what was coded with stroke codes at hand: a list read while the tables could not
    // be is read again by the next process.
    if (strokes_->size() > 0 && !file.text.empty() &&
        !UserWordCache::save(cachePath_, UserWordCache::keyOf(file.text, stamp.tables), *entry))
      NI_LOG("words: cannot write %s", cachePath_.c_str());
  }
  if (fileChanged) {
    for (const std::string& warning : entry->warnings)
      NI_WARN("word list %s, %s", path_.c_str(), warning.c_str());
  }
  loaded_ = std::make_unique<Stamp>(std::move(stamp));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    index_ = std::move(entry->index);
  }
  // Raised after index_ is in place, so that a reader who sees the new version gets this index or
  // a later one. The other way round it could note the new version and keep the old index.
  version_.fetch_add(1, std::memory_order_acq_rel);
}

UserWordCache::Entry UserWords::build(const std::string& text, const std::string (&tables)[2],
                                      const std::string& tablesStamp) {
  std::vector<std::string> problems;
  size_t unreadFrom = 0;
  // The words are views into text, which must last until the index has copied them.
  const std::vector<WordLine> words =
      UserWordsDocument::readWords(text, kMaxWords, &problems, &unreadFrom);
  if (unreadFrom > 0)
    problems.push_back("only its first " + std::to_string(kMaxWords) + " words are offered; line " +
                       std::to_string(unreadFrom) +
                       " and the lines after it are kept in the file as they are, not read");
  // The tables are scanned for stroke codes only once there is a word to code: a host whose
  // user keeps no list never reads them (nor holds a read on them) for it.
  const bool toCode = !words.empty();
  // With the same tables the stroke codes are kept, so a changed list costs no new scan.
  // strokesFrom_ is empty until a scan, and never equals a tables' stamp, which has "|" in it at
  // least.
  if (!strokes_ || (toCode && strokesFrom_ != tablesStamp)) {
    strokes_ = std::make_unique<CharacterStrokes>();
    strokesFrom_.clear();
    if (toCode) {
      strokesFrom_ = tablesStamp;
      for (const std::string& table : tables) {
        std::string error;
        if (!table.empty() && !strokes_->addTable(table, &error))
          NI_LOG("words: no stroke codes from %s", error.c_str());
      }
    }
  }
  UserWordCache::Entry entry;
  std::vector<std::string> rejected;
  entry.index = UserWordIndex::build(words, *strokes_, &rejected);
  entry.warnings = std::move(problems);
  // Rejected words are reported only when the tables could code anything at all (no tables:
  // every word would be rejected).
  if (strokes_->size() > 0) {
    for (const std::string& problem : rejected)
      entry.warnings.push_back(problem + "; the word is not offered");
  }
  return entry;
}

bool UserWords::edit(const std::string& path, const std::function<bool(UserWordsDocument&)>& change,
                     std::string* message) {
  const std::string file = guarded_file::target(path);
  fs::path folder = fs::path(file).parent_path();
  std::error_code error;
  if (!folder.empty()) fs::create_directories(folder, error);
  // A bare file name has no parent folder, so "." is locked. The lock object lives until the
  // function returns, covering the read, the change and the replacement.
  guarded_file::FolderLock lock(folder.empty() ? "." : folder.string());
  if (!lock.held()) {
    // Unguarded, a word another process adds meanwhile would be lost: not written at all.
    if (message) *message = "cannot write " + file + ": its folder " + lock.why();
    return false;
  }
  guarded_file::ReadResult read = guarded_file::read(file);
  if (read.kind == guarded_file::ReadResult::Kind::kUnreadable) {
    if (message) *message = file + " " + read.why + "; it is left as it is";
    return false;
  }
  UserWordsDocument document = UserWordsDocument::parse(read.text);
  // Nothing to write: the file keeps its stamp, and a missing one is not created.
  if (!change(document)) return true;
  int savedErrno = 0;
  if (!guarded_file::replace(file, document.text(), 0644, &savedErrno)) {
    if (message) *message = "cannot write " + file + " (" + std::strerror(savedErrno) + ")";
    return false;
  }
  return true;
}

bool UserWords::removeMadeByUse(const std::string& path) {
  std::string message;
  // A list without such words counts as done, since edit() returns true for an unchanged document.
  if (edit(
          path, [](UserWordsDocument& document) { return document.removeMadeByUse() > 0; },
          &message))
    return true;
  NI_WARN("word list %s: %s", path.c_str(), message.c_str());
  return false;
}

}  // namespace numberinput
