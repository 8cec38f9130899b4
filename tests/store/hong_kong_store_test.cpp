// The Hong Kong table beside the other two: chosen by its script value, optional (without it the
// Hong Kong edition reads Taiwan's table), and a broken one is told and leaves the others alone.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/fakes.h"
#include "tests/support/harness.h"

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

// A package upgrade that brings, replaces or takes away the Hong Kong table while an engine
// runs: the next activation reads what is there now.
TEST(HongKongTable, InstalledReplacedOrRemovedUnderARunningEngineIsFollowedAtTheNextActivation) {
  FixtureTables tables(simplifiedFixture(), traditionalFixture());
  LogCapture log;
  const fs::path file = tables.dir() / "Qor_HK.dat";
  auto install = [&](const Edition& edition) {
    writeCodeTable(tables.dir() / "Qor_HK.dat.dpkg-new", edition);
    fs::rename(tables.dir() / "Qor_HK.dat.dpkg-new", file);
  };
  Engine e;
  e.set("switchSimplified", "香港繁體");
  auto shown = [&](const std::string& keys) {
    e.restart();
    e.type(keys);
    Texts page = e.shown();
    e.c().resetEnteredText();
    return page;
  };
  EXPECT_EQ(shown("4"), Texts{"4"});  // Taiwan's table, which has no such code
  install(hongKongFixture());
  EXPECT_EQ(shown("4"), (Texts{"説", "說"}));
  Edition upgraded = hongKongFixture();
  upgraded.characters.insert(upgraded.characters.begin(), {4, "丶", 1000});
  install(upgraded);
  EXPECT_EQ(shown("4"), (Texts{"丶", "説", "說"}));
  fs::remove(file);
  EXPECT_EQ(shown("4"), Texts{"4"});
  EXPECT_EQ(shown("2"), Texts{"中"});
  EXPECT_EQ(DatabaseManager::getInstance().tablesWarning(), "") << "the table is optional";
}

}  // namespace
}  // namespace numberinput::testing
