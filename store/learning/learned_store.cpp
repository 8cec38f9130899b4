#include "store/learning/learned_store.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/log.h"
#include "platform/user_dirs.h"

namespace fs = std::filesystem;

namespace numberinput {
namespace {

// A choice or a forget, on lists in memory.
void applyTo(LearnedLists& lists, const ChoiceJournal::Choice& choice) {
  if (choice.forget) {
    lists.forget(choice.key, choice.text, choice.last);
  } else {
    lists.apply(choice.key, choice.text, choice.last);
  }
}

}  // namespace

void (*LearnedStore::faultPoint)(const char* moment) = nullptr;

std::string LearnedStore::defaultPath() {
  return (fs::path(userBaseDir("XDG_DATA_HOME", ".local/share")) / "numberinput" / "learned.db")
      .string();
}

void LearnedStore::makeDurable() {
  if (notDurable_ == 0) return;
  // Only choices no journal holds (none could be made): written now if another host does not
  // hold the file. The one case where a key waits, for the file to open.
  waitOpen();
  std::lock_guard<std::mutex> db(dbMutex_);
  file_.setWaiting(false);
  writeQueued();
  file_.setWaiting(true);
}

LearnedStore::LearnedStore(std::string path, bool openInBackground)
    : path_(std::move(path)), background_(openInBackground), file_(path_) {}

bool LearnedStore::openDone() {
  std::lock_guard<std::mutex> lock(queueMutex_);
  return openDone_;
}

LearnedStore::~LearnedStore() {
  if (writer_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(queueMutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
  }
  flush();
  if (notDurable_ > 0) {
    // Neither in the file nor in a journal: nothing can keep them once this host ends.
    NI_WARN(
        "learned store %s: the last choices could not be written (%zu); they are lost as "
        "this host ends",
        path_.c_str(), notDurable_.load());
  }
  std::lock_guard<std::mutex> db(dbMutex_);
  std::lock_guard<std::mutex> lock(queueMutex_);
  // A journal with choices the file did not take stays, for the next store to fold in.
  for (auto& journal : journals_) {
    if (journal->folded() != journal->end()) continue;
    std::string name = journal->name();
    journal->remove();
    file_.forgetJournal(name);
  }
}

bool LearnedStore::open() {
  if (tried_) return usable_;
  tried_ = true;
  // Only what is quick happens here; the file is opened and read by the store's thread, which
  // tries again until it can (meanwhile the choices wait in the journal, or in memory).
  LearnedFile::makeFile(path_);
  usable_ = true;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    auto journal = std::make_unique<ChoiceJournal>();
    if (journal->create(path_)) {
      journals_.push_back(std::move(journal));
    } else {
      journalsFailed_ = true;
      NI_LOG("learned store %s: no choice journal; each key writes the last choice first",
             path_.c_str());
    }
  }
  writer_ = std::thread(&LearnedStore::writeLoop, this);
  if (!background_) waitOpen();
  return usable_;
}

void LearnedStore::waitOpen() {
  if (!open()) return;
  std::unique_lock<std::mutex> lock(queueMutex_);
  // Bounded: a file another process keeps locked must not hang the settings window.
  opened_.wait_for(lock, kOpenWait, [&] { return openDone_; });
  lock.unlock();
  if (reloadReady_.load(std::memory_order_acquire)) takeReloaded();
}

void LearnedStore::noteKey() {
  // The writer compares the count between its ticks; only this thread writes it.
  keySeen_.store(++keys_, std::memory_order_relaxed);
  if (writerIdle_.load(std::memory_order_relaxed)) wakeWriter(true);
  if (reloadReady_.load(std::memory_order_acquire)) takeReloaded();
}

void LearnedStore::wakeWriter(bool refresh) {
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    writerIdle_ = false;
    refreshNow_ = refreshNow_ || refresh;
  }
  wake_.notify_one();
}

void LearnedStore::refreshSoon() {
  if (!open()) return;
  {
    // An activation: a file that could not be opened is tried again now.
    std::lock_guard<std::mutex> lock(queueMutex_);
    retryNow_ = true;
  }
  wakeWriter(true);
}

void LearnedStore::takeReloaded() {
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    if (!reloaded_) return;
    lists_.swap(*reloaded_);
    // What the file did not hold when it was read: the choices being written and waiting,
    // unless it was emptied after they were made.
    for (const auto* queued : {&inFlight_}) {
      for (const Queued& q : *queued) {
        if (q.choice.last > clearedAt_) applyTo(lists_, q.choice);
      }
    }
    for (const Queued& q : queue_) {
      if (q.choice.last > clearedAt_) applyTo(lists_, q.choice);
    }
    garbage_ = std::move(reloaded_);
    reloadReady_ = false;
  }
  // The old lists are freed by the writer, not on this key.
}

void LearnedStore::flush() {
  if (unwritten_ == 0 || !usable_) return;
  waitOpen();
  if (!openDone()) return;
  // Waits for a write under way; writes what the writer has not taken yet itself rather than
  // wait for it to be given the processor.
  std::unique_lock<std::mutex> db(dbMutex_);
  // Once more: the host may be about to end. Another host in the way goes soon.
  auto until = std::chrono::steady_clock::now() + kOpenWait;
  while (!file_.isOpen() && !tryOpen() && file_.busy() &&
         std::chrono::steady_clock::now() < until) {
    db.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    db.lock();
  }
  writeQueued();
}

void LearnedStore::writeQueued() {
  std::vector<Choice> choices;
  std::map<ChoiceJournal*, size_t> ends;
  std::vector<LearnedFile::FoldMark> marks;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    inFlight_.assign(std::make_move_iterator(queue_.begin()),
                     std::make_move_iterator(queue_.end()));
    queue_.clear();
    for (const Queued& queued : inFlight_) {
      choices.push_back(queued.choice);
      if (queued.journal) {
        size_t& end = ends[queued.journal];
        end = std::max(end, queued.journalEnd);
      }
    }
    for (const auto& [journal, end] : ends) {
      marks.push_back({journal->name(), journal->generation(), end});
    }
  }
  if (choices.empty()) return;
  size_t added = 0;
  bool written = file_.isOpen() && file_.write(choices, marks, &added);
  if (written && faultPoint) faultPoint("folded");
  std::vector<std::string> gone;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    if (!written) {
      // Tried again at the next tick; the journals keep them meanwhile.
      queue_.insert(queue_.begin(), std::make_move_iterator(inFlight_.begin()),
                    std::make_move_iterator(inFlight_.end()));
      inFlight_.clear();
      return;
    }
    size_t outsideJournal = 0;
    for (const Queued& queued : inFlight_) {
      if (!queued.journal) ++outsideJournal;
      // Lists read before this write and not taken yet lack it.
      if (reloaded_ && queued.choice.last > clearedAt_) applyTo(*reloaded_, queued.choice);
    }
    for (const auto& [journal, end] : ends) journal->setFolded(end);
    // A full journal whose every record is in the file is done with.
    for (auto it = journals_.begin(); it + 1 < journals_.end();) {
      if ((*it)->folded() != (*it)->end()) {
        ++it;
        continue;
      }
      gone.push_back((*it)->name());
      (*it)->remove();
      it = journals_.erase(it);
    }
    unwritten_ -= inFlight_.size();
    notDurable_ -= outsideJournal;
    inFlight_.clear();
  }
  for (const std::string& name : gone) file_.forgetJournal(name);
  trimIfFull(added);
}

void LearnedStore::trimIfFull(size_t added) {
  entries_ += added;
  if (entries_ <= kMaxEntries + (added ? kTrimSlack : 0)) return;
  // What is dropped is still in the lists in memory: they are read afresh.
  if (file_.trim(kMaxEntries)) refreshIfChanged(true);
  entries_ = file_.rows();
}

void LearnedStore::writeLoop() {
  openFile();
  uint64_t keysSeen = keySeen_.load(std::memory_order_relaxed);
  int quiet = 0;
  std::unique_lock<std::mutex> lock(queueMutex_);
  for (;;) {
    if (writerIdle_) {
      wake_.wait(lock, [&] { return stopping_ || !writerIdle_; });
    } else {
      wake_.wait_for(lock, kRefreshInterval, [&] { return stopping_ || refreshNow_; });
    }
    if (stopping_) return;  // the store's end writes what waits
    refreshNow_ = false;
    bool retryNow = retryNow_;
    retryNow_ = false;
    std::unique_ptr<LearnedLists> garbage = std::move(garbage_);
    lock.unlock();
    garbage.reset();
    {
      std::lock_guard<std::mutex> db(dbMutex_);
      if (!file_.isOpen() || file_.readOnly()) retryOpen(retryNow);
      writeQueued();
      refreshIfChanged(false);
    }
    lock.lock();
    uint64_t keys = keySeen_.load(std::memory_order_relaxed);
    if (keys != keysSeen || !queue_.empty()) {
      keysSeen = keys;
      quiet = 0;
    } else if (++quiet >= kQuietTicks) {
      writerIdle_ = true;
      quiet = 0;
    }
  }
}

void LearnedStore::refreshIfChanged(bool force) {
  if (!file_.isOpen()) return;
  // Moves only when another connection (another host) committed since.
  int64_t version = file_.dataVersion();
  bool replaced = file_.takeReplaced();
  if (!force && !replaced && version == dataVersion_) return;
  dataVersion_ = version;
  auto lists = std::make_unique<LearnedLists>();
  int64_t clearedAt = 0;
  if (!file_.load(*lists, &clearedAt)) return;
  std::lock_guard<std::mutex> lock(queueMutex_);
  reloaded_ = std::move(lists);
  clearedAt_ = clearedAt;
  reloadReady_ = true;
}

std::vector<std::string> LearnedStore::chosen(const std::string& key, size_t limit) {
  if (!open()) return {};
  noteKey();
  return lists_.texts(key, limit);
}

bool LearnedStore::clear() {
  waitOpen();
  std::lock_guard<std::mutex> db(dbMutex_);
  if (!file_.isOpen() && !tryOpen()) {
    NI_LOG("learned store %s could not be emptied: not open", path_.c_str());
    return false;
  }
  // The file's clearing time covers the choices still waiting, here and in other hosts.
  if (!file_.clear()) return false;
  // Choices that hosts which ended left in their journals go as well.
  ChoiceJournal::foldOrphans(
      path_, [](const std::string&, uint32_t) { return size_t{0}; },
      [](const ChoiceJournal::Orphan&) { return true; },
      [&](const std::string& name) { file_.forgetJournal(name); });
  entries_ = 0;
  // Read afresh (empty), with the clearing time that keeps what waits out of the lists.
  refreshIfChanged(true);
  lists_.clear();
  return true;
}

size_t LearnedStore::size() {
  waitOpen();
  flush();
  std::lock_guard<std::mutex> db(dbMutex_);
  return file_.rows();
}

}  // namespace numberinput
