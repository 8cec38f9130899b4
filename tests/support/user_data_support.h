// What a settings window made by a test edits beside the settings: the word list, learned store
// and sync of the services given, or of services of its own for the data folder the test set
// (XDG_DATA_HOME, read when the actions are made).
#pragma once

#include <memory>

#include "engine/services.h"
#include "engine/user_data_actions.h"
#include "store/database_manager.h"

namespace numberinput::testing {

class TestUserData {
 public:
  TestUserData() = default;
  explicit TestUserData(Services& services) : given_(&services) {}

  // Made anew at each call; valid until the next call.
  UserDataActions actions() {
    data_.reset();
    Services* services = given_;
    if (!services) {
      own_.reset();
      own_ = std::make_unique<Services>(ServicePaths::user());
      services = own_.get();
    }
    data_ = std::make_unique<StoreUserData>(*services, DatabaseManager::getInstance());
    return data_->actions();
  }

 private:
  Services* given_ = nullptr;
  std::unique_ptr<Services> own_;
  std::unique_ptr<StoreUserData> data_;
};

}  // namespace numberinput::testing
