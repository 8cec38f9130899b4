// The Hong Kong table beside the other two: chosen by its script value, optional (without it the
// Hong Kong edition reads Taiwan's table), and a broken one is told and leaves the others alone.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/fakes.h"
#include "tests/harness.h"

namespace numberinput::testing {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

Edition hongKongFixture() {
  Edition e;
  e.characters = {{2, "中", 900}, {4, "説", 800}, {4, "說", 700}};
  e.words = {{251251, "中國", 1000}, {251411, "唔該", 900}};
  return e;
}

TEST(HongKongTable, EachScriptValueReadsItsOwnTable) {
  FixtureTables tables(simplifiedFixture(), traditionalFixture());
  writeCodeTable(tables.dir() / "Qor_HK.dat", hongKongFixture());
  openTablesIn(tables.dir());
  auto& store = DatabaseManager::getInstance();
  EXPECT_TRUE(store.isHongKongOpen());
  EXPECT_EQ(store.tablesWarning(), "");
  EXPECT_EQ(shownIn("香港繁體", "4"), (Texts{"説", "說"}));
  EXPECT_EQ(shownIn("香港繁體", "251411."), Texts{"唔該"});
  EXPECT_EQ(shownIn("繁體", "4"), Texts{"4"});  // Taiwan's fixture has no such code
  EXPECT_EQ(store.excuteQueryCHK("SELECT HZ FROM zimb WHERE SRM = ?1", {int64_t{4}}),
            (Texts{"説", "說"}));
  EXPECT_EQ(store.tablePath(TableEdition::kHongKong), (tables.dir() / "Qor_HK.dat").string());
  // The wildcard reads the edition's own table too.
  EXPECT_EQ(shownIn("香港繁體", "6"), (Texts{"中", "説", "說"}));
}

TEST(HongKongTable, WithoutItTheHongKongEditionReadsTaiwansTable) {
  FixtureTables tables(simplifiedFixture(), traditionalFixture());
  auto& store = DatabaseManager::getInstance();
  EXPECT_FALSE(store.isHongKongOpen());
  EXPECT_EQ(store.tablesWarning(), "") << "older folders hold only two tables";
  EXPECT_EQ(shownIn("香港繁體", "2"), shownIn("繁體", "2"));
  EXPECT_EQ(shownIn("香港繁體", "251251."), Texts{"中國"});
}

TEST(HongKongTable, ABrokenOneIsToldAndTheOthersKeepWorking) {
  FixtureTables tables(simplifiedFixture(), traditionalFixture());
  std::ofstream(tables.dir() / "Qor_HK.dat", std::ios::binary) << "not a database at all";
  LogCapture log;
  openTablesIn(tables.dir());
  auto& store = DatabaseManager::getInstance();
  EXPECT_TRUE(store.isSimplifiedOpen());
  EXPECT_TRUE(store.isTraditionalOpen());
  EXPECT_FALSE(store.isHongKongOpen());
  EXPECT_NE(store.tablesWarning().find("Qor_HK.dat cannot be used"), std::string::npos)
      << store.tablesWarning();
  EXPECT_NE(store.tablesWarning().find("Taiwan's forms"), std::string::npos);
  EXPECT_EQ(shownIn("香港繁體", "2"), Texts{"中"});
  EXPECT_EQ(shownIn("简体", "2"), (Texts{"中", "和"}));
}

}  // namespace
}  // namespace numberinput::testing
