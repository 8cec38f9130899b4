/*
 * Empties the learned store, then strips the word file, reporting joint success.
 */
#include "store/learning/forget_learning.h"

#include "store/learning/learned_store.h"
#include "store/user_words/user_words.h"

namespace numberinput {

bool forgetLearning(LearnedStore& learned, UserWords& words) {
  const bool choices = learned.clear();
  // Runs even if clear() failed; chained with && it would be skipped.
  const bool madeByUse = UserWords::removeMadeByUse(words.path());
  return choices && madeByUse;
}

}  // namespace numberinput
