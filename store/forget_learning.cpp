/*
 * Empties the learned choices and removes the words made by use, trying both even when one fails.
 */
#include "store/forget_learning.h"

#include "store/learned_store.h"
#include "store/user_words.h"

namespace numberinput {

bool forgetLearning(LearnedStore& learned, UserWords& words) {
  const bool choices = learned.clear();
  const bool madeByUse = UserWords::removeMadeByUse(words.path());
  return choices && madeByUse;
}

}  // namespace numberinput
