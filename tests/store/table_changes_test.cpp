// Tables that change under a running engine: replaced by a package upgrade (a new file renamed
// over the old one), damaged in place, mended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>

#include "store/database_manager.h"
#include "tests/support/harness.h"

namespace numberinput::testing {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

Edition upgraded() {
  Edition e = simplifiedFixture();
  e.characters.insert(e.characters.begin(), {2, "丁", 1000});
  return e;
}

class TableChanges : public ::testing::Test {
 protected:
  TableChanges() {
    setWarningSink([this](std::string_view line) {
      std::lock_guard<std::mutex> lock(mutex_);
      warnings_.emplace_back(line);
    });
  }
  ~TableChanges() override { setWarningSink(nullptr); }

  fs::path table() const { return tables_.dir() / "QorUsb.db"; }
  // How a package manager puts a new version in place.
  void replaceByRename(const Edition& edition) {
    const fs::path fresh = tables_.dir() / "QorUsb.db.dpkg-new";
    writeCodeTable(fresh, edition);
    fs::rename(fresh, table());
  }
  // Writes bytes over the file where it stands: the same inode, open or not.
  void overwriteInPlace(off_t at, const std::string& bytes) {
    const int fd = ::open(table().c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }
  Texts typeTwo(Engine& e) {
    e.type("2");
    Texts shown = e.shown();
    e.type("<Esc>");
    e.c().resetEnteredText();
    return shown;
  }
  Texts warnings() {
    std::lock_guard<std::mutex> lock(mutex_);
    return warnings_;
  }

  FixtureTables tables_{simplifiedFixture(), traditionalFixture()};
  std::mutex mutex_;
  Texts warnings_;
};

TEST_F(TableChanges, ANewFileRenamedOverTheOldIsOpenedAtTheNextActivation) {
  Engine e;
  EXPECT_EQ(typeTwo(e), (Texts{"中", "和"}));
  replaceByRename(upgraded());
  e.restart();
  EXPECT_EQ(typeTwo(e), (Texts{"丁", "中", "和"}));
  // The traditional table was left as it was, and still serves.
  e.set("switchSimplified", "繁體");
  e.restart();
  EXPECT_EQ(typeTwo(e), Texts{"中"});
  EXPECT_EQ(warnings(), Texts{});
}

TEST_F(TableChanges, AFileDamagedInPlaceIsToldOnceOffersDigitsAndServesOnceMended) {
  Engine e;
  EXPECT_EQ(typeTwo(e), (Texts{"中", "和"}));
  overwriteInPlace(0, std::string(4096, '\x5a'));
  e.restart();
  EXPECT_EQ(typeTwo(e), Texts{"2"});
  ASSERT_EQ(warnings().size(), 1u) << ::testing::PrintToString(warnings());
  EXPECT_NE(warnings()[0].find(table().string()), std::string::npos) << warnings()[0];
  EXPECT_NE(warnings()[0].find("offers only the typed digits"), std::string::npos) << warnings()[0];
  // Still damaged, even damaged some more: nothing more is said.
  overwriteInPlace(8192, std::string(100, '\x5a'));
  e.restart();
  e.restart();
  EXPECT_EQ(typeTwo(e), Texts{"2"});
  EXPECT_EQ(warnings().size(), 1u) << ::testing::PrintToString(warnings());
  replaceByRename(upgraded());
  e.restart();
  EXPECT_EQ(typeTwo(e), (Texts{"丁", "中", "和"}));
  EXPECT_EQ(warnings().size(), 1u) << ::testing::PrintToString(warnings());
}

// Damage that no activation sees (the file's size and time kept) shows in a statement: the
// file is opened again at once; failing again, it offers digits until it changes.
TEST_F(TableChanges, DamageFoundByALookupReopensTheFileThenGivesDigitsWhileItLasts) {
  DatabaseManager& store = DatabaseManager::getInstance();
  const auto time = fs::last_write_time(table());
  const auto size = fs::file_size(table());
  // Every page but the first (the schema): no table's rows can be read.
  overwriteInPlace(4096, std::string(size - 4096, '\0'));
  fs::last_write_time(table(), time);
  const std::string lookup = "SELECT HZ FROM zimb WHERE SRM = ?1";
  EXPECT_EQ(store.excuteQueryCHS(lookup, {int64_t{2}}), Texts{});
  ASSERT_EQ(warnings().size(), 1u) << ::testing::PrintToString(warnings());
  EXPECT_NE(warnings()[0].find("is damaged"), std::string::npos) << warnings()[0];
  EXPECT_TRUE(store.isSimplifiedOpen());  // opened again
  EXPECT_EQ(store.excuteQueryCHS(lookup, {int64_t{2}}), Texts{});
  ASSERT_EQ(warnings().size(), 2u) << ::testing::PrintToString(warnings());
  EXPECT_NE(warnings()[1].find("offers only the typed digits"), std::string::npos) << warnings()[1];
  EXPECT_FALSE(store.isSimplifiedOpen());
  EXPECT_FALSE(store.reopenChangedTables());  // the same file: left closed
  EXPECT_EQ(store.excuteQueryCHS(lookup, {int64_t{2}}), Texts{});
  EXPECT_EQ(warnings().size(), 2u);
  // The traditional table never failed.
  EXPECT_EQ(store.excuteQueryCHT(lookup, {int64_t{2}}).empty(), false);
  replaceByRename(simplifiedFixture());
  EXPECT_TRUE(store.reopenChangedTables());
  EXPECT_EQ(store.excuteQueryCHS(lookup, {int64_t{2}}), (Texts{"中", "和"}));
  EXPECT_EQ(warnings().size(), 2u);
}

}  // namespace
}  // namespace numberinput::testing
