/*
 * Runs both removals before combining their results, so a failed first one does not skip the
 * second.
 */
#include "store/forget_learning.h"

#include "store/learned_store.h"
#include "store/user_words.h"

namespace numberinput {

bool forgetLearning() {
  const bool choices = LearnedStore::shared().clear();
  const bool words = UserWords::removeMadeByUse(UserWords::shared().path());
  return choices && words;
}

}  // namespace numberinput
