// The learned store's caller side of a choice: in memory, in a journal, queued for the file.
#include <algorithm>
#include <chrono>

#include "platform/log.h"
#include "store/learning/learned_store.h"

namespace numberinput {

int64_t LearnedStore::nextStamp() {
  const int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  // A choice right after a forget of the same entry must count.
  lastStamp_ = std::max(now, lastStamp_ + 1);
  return lastStamp_;
}

size_t LearnedStore::journalChoice(const Choice& choice, ChoiceJournal*& journal) {
  if (!journals_.empty() &&
      journals_.back()->append(choice.key, choice.text, choice.last, choice.forget)) {
    journal = journals_.back().get();
    return journal->end();
  }
  if (journalsFailed_) return 0;
  // The file has not taken the journal's records for long (another process holds it): the
  // next journal takes the choices, the full one stays until the file has them.
  auto next = std::make_unique<ChoiceJournal>();
  if (next->create(path_) && next->append(choice.key, choice.text, choice.last, choice.forget)) {
    journal = next.get();
    journals_.push_back(std::move(next));
    return journal->end();
  }
  journalsFailed_ = true;
  NI_WARN("learned store %s: no further choice journal can be made; choices wait in memory",
          path_.c_str());
  return 0;
}

bool LearnedStore::record(const std::string& key, const std::string& text) {
  if (key.empty() || text.empty() || key.size() > kMaxTextBytes || text.size() > kMaxTextBytes ||
      !open()) {
    return false;
  }
  noteKey();
  Choice choice{key, text, nextStamp()};
  lists_.apply(choice.key, choice.text, choice.last);
  queueChoice(std::move(choice));
  return true;
}

bool LearnedStore::forget(const std::string& key, const std::string& text) {
  if (!open()) return false;
  noteKey();
  if (!lists_.holds(key, text)) return false;
  Choice forget{key, text, nextStamp(), true};
  lists_.forget(forget.key, forget.text, forget.last);
  queueChoice(std::move(forget));
  return true;
}

void LearnedStore::queueChoice(Choice choice) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    ChoiceJournal* journal = nullptr;
    size_t journalEnd = journalChoice(choice, journal);
    if (!journal) ++notDurable_;
    queue_.push_back({std::move(choice), journal, journalEnd});
    ++unwritten_;
    // A sleeping writer is woken; one awake writes it at its next tick.
    wake = writerIdle_;
    writerIdle_ = false;
  }
  if (wake) wake_.notify_one();
}

}  // namespace numberinput
