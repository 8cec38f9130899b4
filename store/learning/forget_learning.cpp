#include "store/learning/forget_learning.h"

#include "store/learning/learned_store.h"
#include "store/user_words/user_words.h"

namespace numberinput {

bool forgetLearning() {
  const bool choices = LearnedStore::shared().clear();
  const bool words = UserWords::removeMadeByUse(UserWords::shared().path());
  return choices && words;
}

}  // namespace numberinput
