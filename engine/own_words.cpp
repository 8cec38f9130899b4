// The user's own words: the newest index of the list, and words made by use.
#include "engine/number_input_controller.h"
#include "engine/services.h"
#include "platform/log.h"
#include "store/learning/learned_store.h"
#include "store/user_words/user_words.h"

namespace numberinput {
namespace {

// A run of this many characters may become a word.
constexpr size_t kShortestRun = 2;
constexpr size_t kLongestRun = 4;
// The learned store's lists of runs seen once: the run is the list's name and its only entry.
constexpr char kRunKey[] = "run:";
constexpr char kTableWordSql[] = "SELECT 1 FROM cimb WHERE HZ = ?1 LIMIT 1";

}  // namespace

const UserWordIndex* NumberInputController::ownWords() {
  UserWords& list = services_.words;
  // One atomic read while nothing changed: the index is taken only when a new one was built.
  if (const uint64_t version = list.version(); version != ownWordsVersion_) {
    ownWords_ = list.index();
    ownWordsVersion_ = version;
  }
  return ownWords_.get();
}

void NumberInputController::noteCommit(const std::string& text) {
  if (!committingCharacter_ || !learningOn() || UserWordsDocument::characters(text).size() != 1) {
    endRun();
    return;
  }
  run_.push_back(text);
}

bool NumberInputController::forgetMadeByUse(const std::string& word) {
  const UserWordIndex* own = ownWords();
  if (word.empty() || !own || !own->holds(word)) return false;
  // The list's thread removes it only when the list marks it as made by use.
  services_.words.forgetMadeByUse(word);
  // Else a run typed once more would make it again at once.
  services_.learned.forget(kRunKey + word, word);
  return true;
}

void NumberInputController::endRun() {
  if (run_.empty()) return;
  std::vector<std::string> run;
  run.swap(run_);
  // Never learned where learning is off, in a private field or in direct mode.
  if (run.size() < kShortestRun || run.size() > kLongestRun || !learningOn()) return;
  std::string word;
  for (const std::string& character : run) word += character;
  const UserWordIndex* own = ownWords();
  if (own && own->holds(word)) return;
  if (!query(kTableWordSql, {word}).empty()) return;
  LearnedStore& learned = services_.learned;
  const std::string key = kRunKey + word;
  if (learned.chosen(key, 1).empty()) {
    // The first time: remembered for as long as the learned store keeps it.
    learned.record(key, word);
    return;
  }
  NI_LOG("run typed again: a word made by use");
  services_.words.addMadeByUse(word);
}

}  // namespace numberinput
