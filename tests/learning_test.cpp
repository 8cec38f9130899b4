// Learning ("学习"): the entries a user chooses from a list come first in that list next time,
// kept in one SQLite file that survives crashes and shrugs off corruption.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <thread>

#include "store/learned_store.h"
#include "tests/harness.h"

namespace numberinput::testing {
namespace {

using Texts = std::vector<std::string>;

class Learning : public ::testing::Test {
 protected:
  Learning() {
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    LearnedStore::resetShared();
  }
  ~Learning() override {
    LearnedStore::resetShared();
    unsetenv("XDG_DATA_HOME");
  }

  std::string file() const { return (data.path() / "numberinput" / "learned.db").string(); }

  std::unique_ptr<Engine> engine(bool learning = true, bool associations = false) {
    auto e = std::make_unique<Engine>();
    e->set("learning", learning ? "1" : "0");
    e->set("autoComplete", associations ? "1" : "0");
    e->restart();
    return e;
  }

  // Types the code (and mode key), then picks text from the first page with "," and a digit.
  static void choose(Engine& e, const std::string& code, const std::string& text) {
    e.type(code);
    Texts page = e.shown();
    auto found = std::find(page.begin(), page.end(), text);
    ASSERT_NE(found, page.end()) << text << " not on the first page of " << code;
    e.type("," + std::to_string(found - page.begin() + 1));
  }

  TempDir data;
  FixtureTables tables{simplifiedFixture(), traditionalFixture()};
};

const Texts kCode4 = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬"};

TEST_F(Learning, MostOftenThenMostRecentlyThenTheTable) {
  struct Case {
    std::vector<const char*> chosen;
    Texts firstPage;
  } cases[] = {
      {{}, kCode4},
      {{"丙"}, {"丙", "甲", "乙", "丁", "戊", "己", "庚", "辛", "壬"}},
      {{"丙", "丁", "丁"}, {"丁", "丙", "甲", "乙", "戊", "己", "庚", "辛", "壬"}},
      {{"丁", "丁", "丙", "戊"}, {"丁", "戊", "丙", "甲", "乙", "己", "庚", "辛", "壬"}},
      {{"酉"}, {"酉", "甲", "乙", "丙", "丁", "戊", "己", "庚", "辛"}},  // from page 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.chosen));
    LearnedStore::shared().clear();
    auto e = engine();
    for (const char* text : c.chosen) {
      if (std::string(text) == "酉") {
        e->type("4==,2");  // the last page holds 申 酉
      } else {
        choose(*e, "4", text);
      }
    }
    e->type("4");
    EXPECT_EQ(e->shown(), c.firstPage);
    e->type("<BS>");
  }
}

TEST_F(Learning, WordsAndAssociationsAndEditionsHaveTheirOwnLists) {
  auto e = engine(true, true);
  choose(*e, "251251.", "中间");
  e->type("<Esc>");
  e->type("251251.");
  EXPECT_EQ(e->shown(), (Texts{"中间", "中国"}));
  e->type("<BS><BS><BS><BS><BS><BS>");
  e->type("2 ,3");  // 中 then its association 文
  e->type("2 ");
  EXPECT_EQ(e->shown(), (Texts{"文", "国", "华", "间"}));
  e->type("<Esc>2");
  EXPECT_EQ(e->shown(), (Texts{"中", "和"}));  // the character list of 2 learned nothing
  e->type("<BS>");
  auto traditional = engine(true);
  traditional->set("switchSimplified", "繁體");
  traditional->restart();
  traditional->type("4");  // no such code there, and nothing learned for that edition either
  EXPECT_EQ(traditional->shown(), Texts{"4"});
}

TEST_F(Learning, OffLearnsNothingAndTouchesNoFile) {
  auto e = engine(false);
  choose(*e, "4", "丙");
  e->type("4");
  EXPECT_EQ(e->shown(), kCode4);
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(Learning, PrivateFieldsAndTheTypedDigitsTeachNothing) {
  auto e = engine();
  e->c().setPrivateField(true);
  choose(*e, "4", "丙");
  e->c().setPrivateField(false);
  e->type("0 ");  // the digits themselves, as the only candidate
  e->type("4");
  EXPECT_EQ(e->shown(), kCode4);
  EXPECT_EQ(LearnedStore::shared().size(), 0u);
}

TEST_F(Learning, AnotherStoreReadsTheFileAndTheFileIsPrivateAndLogged) {
  {
    auto e = engine();
    choose(*e, "4", "丁");
  }
  LearnedStore other(file());
  EXPECT_EQ(other.chosen("s:c:4", 10), Texts{"丁"});
  struct stat info {};
  ASSERT_EQ(stat(file().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((file() + "-wal").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* mode = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
  sqlite3_finalize(mode);
  sqlite3_close(db);
}

TEST_F(Learning, WhatAnotherHostLearnsIsSeenSoon) {
  LearnedStore mine(file());
  LearnedStore other(file());
  EXPECT_TRUE(mine.chosen("s:c:4", 10).empty());  // read, and kept in memory
  ASSERT_TRUE(other.record("s:c:4", "丁"));
  ASSERT_TRUE(mine.record("s:c:4", "丙"));  // our own choice shows at once
  EXPECT_EQ(mine.chosen("s:c:4", 10), Texts{"丙"});
  std::this_thread::sleep_for(LearnedStore::kRefreshInterval + std::chrono::milliseconds(100));
  EXPECT_EQ(mine.chosen("s:c:4", 10), (Texts{"丙", "丁"}));
  EXPECT_TRUE(other.clear());
  std::this_thread::sleep_for(LearnedStore::kRefreshInterval + std::chrono::milliseconds(100));
  EXPECT_TRUE(mine.chosen("s:c:4", 10).empty());
}

TEST_F(Learning, TextsWithQuotesAreDataNotSql) {
  LearnedStore store(file());
  for (const char* text : {"it's", "'); DROP TABLE learned; --", "𠀀"}) {
    EXPECT_TRUE(store.record("s:w:4444", text));
  }
  EXPECT_EQ(store.size(), 3u);
  EXPECT_EQ(store.chosen("s:w:4444", 10).size(), 3u);
}

TEST_F(Learning, ACrashAfterTheKeyFollowingAChoiceKeepsItAndASoundFile) {
  std::filesystem::create_directories(data.path() / "numberinput");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto e = engine();
    choose(*e, "4", "丙");
    e->type("5");
    raise(SIGKILL);  // dies with the connection open, between two choices
    choose(*e, "<BS>4", "丁");
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  LogCapture log;
  LearnedStore store(file());
  EXPECT_EQ(store.chosen("s:c:4", 10), Texts{"丙"});
  EXPECT_FALSE(log.containsText("corrupt"));
  EXPECT_TRUE(store.record("s:c:4", "丁"));
}

// Holds the file's write lock for a while, as another host writing would: the store's writer
// waits for it.
class WriteLock {
 public:
  explicit WriteLock(const std::string& file) {
    sqlite3_open(file.c_str(), &db_);
    locked_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    release_ = std::thread([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    });
  }
  ~WriteLock() {
    release_.join();
    sqlite3_close(db_);
  }
  bool locked() const { return locked_; }

 private:
  sqlite3* db_ = nullptr;
  bool locked_ = false;
  std::thread release_;
};

// Entries in the file as another connection reads it.
int64_t entriesInFile(const std::string& file, const std::string& key) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  int64_t count = -1;
  if (sqlite3_prepare_v2(db, "SELECT count(*) FROM learned WHERE key = ?1", -1, &statement,
                         nullptr) == SQLITE_OK) {
    sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(statement) == SQLITE_ROW) count = sqlite3_column_int64(statement, 0);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return count;
}

TEST_F(Learning, AChoiceIsInTheFileWhenTheNextKeyIsHandledAndWhenTheStoreEnds) {
  {
    auto e = engine();
    e->type("4");
    EXPECT_EQ(e->shown(), kCode4);  // the file exists, the writer is running
    WriteLock lock(file());
    ASSERT_TRUE(lock.locked());
    choose(*e, "<BS>4", "丙");  // returns while the writer waits for the lock
    e->type("4");
    EXPECT_EQ(entriesInFile(file(), "s:c:4"), 1);
    EXPECT_EQ(e->shown().front(), "丙");
  }
  std::vector<std::string> texts;
  {
    std::optional<LearnedStore> store(std::in_place, file());
    EXPECT_TRUE(store->chosen("s:w:44", 100).empty());  // the list is read, and kept
    WriteLock lock(file());
    ASSERT_TRUE(lock.locked());
    for (int i = 0; i < 50; ++i) {
      texts.push_back("字" + std::to_string(i));
      ASSERT_TRUE(store->record("s:w:44", texts.back()));
    }
    EXPECT_EQ(store->chosen("s:w:44", 100).size(), texts.size());  // from memory, at once
    store.reset();                                                 // while the lock is still held
  }
  EXPECT_EQ(entriesInFile(file(), "s:w:44"), static_cast<int64_t>(texts.size()));
}

TEST_F(Learning, ACorruptFileIsMovedAsideAndAnUnwritableOneLeavesTheTablesOrder) {
  std::filesystem::create_directories(data.path() / "numberinput");
  {
    std::ofstream bad(file(), std::ios::binary);
    bad << std::string(8192, 'x');
  }
  {
    LogCapture log;
    auto e = engine();
    e->type("4");
    EXPECT_EQ(e->shown(), kCode4);
    EXPECT_TRUE(log.containsText("is corrupt")) << ::testing::PrintToString(log.lines);
    choose(*e, "<BS>4", "丙");
    e->type("4");
    EXPECT_EQ(e->shown().front(), "丙");  // learning goes on in a new file
  }
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(data.path() / "numberinput")) {
    if (entry.path().filename().string().rfind("learned.db.corrupt-", 0) == 0) ++aside;
  }
  EXPECT_EQ(aside, 1);

  // A data folder that cannot exist: a file stands where the folder should be.
  std::ofstream(data.path() / "blocked") << "";
  setenv("XDG_DATA_HOME", (data.path() / "blocked").c_str(), 1);
  LearnedStore::resetShared();
  LogCapture log;
  auto e = engine();
  choose(*e, "4", "丙");
  e->type("4");
  EXPECT_EQ(e->shown(), kCode4);
  EXPECT_TRUE(log.containsText("cannot be written")) << ::testing::PrintToString(log.lines);
}

TEST_F(Learning, TheLeastUsedGoFirstWhenTheStoreIsFull) {
  LearnedStore store(file());
  ASSERT_TRUE(store.record("s:c:1", "一"));
  ASSERT_TRUE(store.record("s:c:1", "一"));  // used twice: outlives the entries used once
  for (size_t i = 0; i < LearnedStore::kMaxEntries + LearnedStore::kTrimSlack; ++i) {
    ASSERT_TRUE(store.record("s:c:" + std::to_string(100000 + i), "字"));
  }
  EXPECT_LE(store.size(), LearnedStore::kMaxEntries + LearnedStore::kTrimSlack);
  EXPECT_GE(store.size(), LearnedStore::kMaxEntries);
  EXPECT_EQ(store.chosen("s:c:1", 10), Texts{"一"});
  EXPECT_TRUE(store.chosen("s:c:100000", 10).empty());  // the oldest of those used once
  ASSERT_TRUE(store.record("s:c:99", "字"));  // far from the next trim: kept, nothing dropped
  EXPECT_EQ(store.size(), LearnedStore::kMaxEntries + 1);
  LearnedStore reopened(file());  // opening trims to the bound exactly
  EXPECT_EQ(reopened.size(), LearnedStore::kMaxEntries);
}

}  // namespace
}  // namespace numberinput::testing
