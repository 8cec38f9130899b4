// What a settings window made by a test edits beside the settings: the word list of the data
// folder the test set (XDG_DATA_HOME, read when made), the process's learned store and sync.
#pragma once

#include <memory>

#include "engine/user_data_actions.h"
#include "store/database_manager.h"
#include "store/learning/learned_store.h"
#include "store/user_words/user_words.h"

namespace numberinput::testing {

class TestUserData {
 public:
  // Made anew at each call, for the data folder set now; valid until the next call.
  UserDataActions actions() {
    data_.reset();
    words_ = std::make_unique<UserWords>(UserWords::defaultPath());
    data_ = std::make_unique<StoreUserData>(
        *words_, LearnedStore::shared(), DatabaseManager::getInstance(), processSyncHooks(*words_));
    return data_->actions();
  }

 private:
  std::unique_ptr<UserWords> words_;
  std::unique_ptr<StoreUserData> data_;
};

}  // namespace numberinput::testing
