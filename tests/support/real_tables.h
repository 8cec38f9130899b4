// The generated code tables of the build tree, opened for the suites that check what users type
// with. Each suite that includes this defines NUMBERINPUT_RESOURCE_DIR.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/bundle.h"
#include "store/database_manager.h"

namespace numberinput::testing {

// NUMBERINPUT_TEST_RESOURCES when set (to check an installed copy), the build tree's otherwise.
inline const char* realTablesDir() {
  const char* dir = std::getenv("NUMBERINPUT_TEST_RESOURCES");
  return dir ? dir : NUMBERINPUT_RESOURCE_DIR;
}

// Opens them into the DatabaseManager; a fatal failure when they are not there.
inline void openRealTables() {
  DirectoryBundle bundle(realTablesDir(), "org.numberinput.test");
  ASSERT_TRUE(DatabaseManager::getInstance().openDatabase(bundle))
      << "code tables missing in " << realTablesDir();
}

// A fixture whose tests run on them, closed again after each test.
template <class Base = ::testing::Test>
class OnRealTables : public Base {
 protected:
  void SetUp() override { openRealTables(); }
  void TearDown() override { DatabaseManager::getInstance().closeDatabase(); }
};

}  // namespace numberinput::testing
