// Learning ("学习"): the entries a user chooses from a list come first in that list next time,
// kept in one SQLite file that survives crashes and shrugs off corruption.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "store/learning/choice_journal.h"
#include "store/learning/learned_store.h"
#include "tests/support/harness.h"
#include "tests/support/learned_file_support.h"

namespace numberinput::testing {
namespace {

using Texts = std::vector<std::string>;

class Learning : public ::testing::Test {
 protected:
  std::string file() const { return (data.path() / "numberinput" / "learned.db").string(); }

  // The services every engine of the test shares, as a host's contexts do; made at first use
  // (in a child process, the child's own).
  Services& services() {
    if (!services_) services_.emplace(ServicePaths::in((dataHome_ / "numberinput").string()));
    return *services_;
  }
  // Ends them, as a host's end does (no engine may be left); the next ones are made in the
  // data folder dataHome.
  void endServices(const std::filesystem::path& dataHome) {
    services_.reset();
    dataHome_ = dataHome;
  }

  std::unique_ptr<Engine> engine(bool learning = true, bool associations = false) {
    auto e = std::make_unique<Engine>(services());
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

 private:
  std::filesystem::path dataHome_ = data.path();
  std::optional<Services> services_;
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
    services().learned.clear();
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
  EXPECT_EQ(services().learned.size(), 0u);
}

TEST_F(Learning, AnotherStoreReadsTheFileAndTheFilesArePrivate) {
  auto e = engine();
  choose(*e, "4", "丁");
  // The host lives on: its journal holds the choice, the file gets it within a tick.
  std::vector<std::filesystem::path> held = journals(file());
  ASSERT_EQ(held.size(), 1u);
  LearnedStore other(file());
  EXPECT_TRUE(eventually([&] { return other.chosen("s:c:4", 10) == Texts{"丁"}; }));
  for (const std::string& path : {file(), file() + "-wal", held.front().string()}) {
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
    EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* mode = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
  sqlite3_finalize(mode);
  sqlite3_close(db);
  // A store that ends writes what waits and takes its journal away.
  e.reset();
  endServices(data.path());
  EXPECT_FALSE(std::filesystem::exists(held.front()));
  EXPECT_EQ(countInFile(file(), "s:c:4", "丁"), 1);
}

// Another process records and empties while this one types: each change shows here soon,
// with this process's own choices kept on top of what it reads.
TEST_F(Learning, WhatAnotherHostLearnsIsSeenSoon) {
  std::filesystem::create_directories(data.path() / "numberinput");
  int toChild[2];
  int toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  // Forked before this process has a store, so that no thread of it is copied half-way.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool ok = false;
    {
      LearnedStore other(file());
      char step = 0;
      ok = read(toChild[0], &step, 1) == 1 && other.record("s:c:4", "丁");
      other.flush();
      ok = ok && write(toParent[1], "r", 1) == 1 && read(toChild[0], &step, 1) == 1 &&
           other.clear() && write(toParent[1], "c", 1) == 1;
    }
    _exit(ok ? 0 : 1);
  }
  LearnedStore mine(file());
  EXPECT_TRUE(mine.chosen("s:c:4", 10).empty());
  char step = 0;
  ASSERT_EQ(write(toChild[1], "1", 1), 1);
  ASSERT_EQ(read(toParent[0], &step, 1), 1);  // the other host's choice is in the file
  ASSERT_TRUE(mine.record("s:c:4", "丙"));    // ours shows at once
  EXPECT_EQ(mine.chosen("s:c:4", 10), Texts{"丙"});
  EXPECT_TRUE(eventually([&] {
    return mine.chosen("s:c:4", 10) == Texts{"丙", "丁"};
  })) << ::testing::PrintToString(mine.chosen("s:c:4", 10));
  mine.flush();
  ASSERT_EQ(write(toChild[1], "2", 1), 1);
  ASSERT_EQ(read(toParent[0], &step, 1), 1);  // emptied
  EXPECT_TRUE(eventually([&] { return mine.chosen("s:c:4", 10).empty(); }))
      << ::testing::PrintToString(mine.chosen("s:c:4", 10));
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) ::close(fd);
}

TEST_F(Learning, TextsWithQuotesAreDataNotSql) {
  LearnedStore store(file());
  for (const char* text : {"it's", "'); DROP TABLE learned; --", "𠀀"}) {
    EXPECT_TRUE(store.record("s:w:4444", text));
  }
  EXPECT_EQ(store.size(), 3u);
  EXPECT_EQ(store.chosen("s:w:4444", 10).size(), 3u);
}

// The host dies with the connection open: right after a choice, before the store's thread
// could write it (another host holds the write lock), or a key later, between two choices.
// What was chosen is kept, once, and the file stays sound.
TEST_F(Learning, ACrashKeepsEveryChoiceOnceAndASoundFile) {
  struct Case {
    const char* name;
    bool writeLocked;
    const char* keysAfter;
  } cases[] = {
      {"at the choice, file locked", true, ""},
      {"at the choice", false, ""},
      {"a key later, file locked", true, "5"},
      {"between two choices", false, "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(data.path() / "numberinput");
    std::filesystem::create_directories(data.path() / "numberinput");
    inChild([&] {
      auto e = engine();
      e->type("4");                   // the file and the journal exist
      services().learned.waitOpen();  // opened in the background
      std::optional<WriteLock> lock;
      if (c.writeLocked) lock.emplace(file());
      choose(*e, "<BS>4", "丙");
      e->type(c.keysAfter);
      raise(SIGKILL);  // with the lock, if held, as a dead host leaves it: released
      choose(*e, "<BS>4", "丁");
    });
    ASSERT_EQ(journals(file()).size(), 1u);  // left behind
    {
      LogCapture log;
      LearnedStore store(file());
      EXPECT_EQ(store.chosen("s:c:4", 10), Texts{"丙"});
      EXPECT_FALSE(log.containsText("corrupt"));
      EXPECT_EQ(countInFile(file(), "s:c:4", "丙"), 1);
      EXPECT_EQ(countInFile(file(), "s:c:4", "丁"), 0);
      // Folded in and gone; this store's own journal is the only one.
      EXPECT_EQ(journals(file()).size(), 1u);
    }
    LearnedStore again(file());  // nothing is folded in twice
    EXPECT_EQ(again.size(), 1u);
    EXPECT_EQ(countInFile(file(), "s:c:4", "丙"), 1);
  }
}

// A store that opens beside a live host leaves that host's journal alone.
TEST_F(Learning, ALiveHostsJournalIsNotFoldedInByAnother) {
  LearnedStore first(file());
  ASSERT_TRUE(first.record("s:c:4", "丙"));
  {
    LearnedStore second(file());
    ASSERT_TRUE(second.open());
    EXPECT_EQ(journals(file()).size(), 2u);
    second.flush();
  }
  first.flush();
  EXPECT_EQ(countInFile(file(), "s:c:4", "丙"), 1);
}

// Without a journal (here: files may not grow past 64 KiB, so its room cannot be reserved)
// each key first writes the choice the key before made.
TEST_F(Learning, WithoutAJournalTheNextKeyWritesTheChoice) {
  std::filesystem::create_directories(data.path() / "numberinput");
  inChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    auto e = engine();
    choose(*e, "4", "丙");
    if (!journals(file()).empty()) _exit(3);
    e->type("5");
  });
  EXPECT_TRUE(journals(file()).empty());
  EXPECT_EQ(countInFile(file(), "s:c:4", "丙"), 1);
}

// Journals left behind as a crash or damage leaves them: the whole records before the first
// torn or damaged one are folded in; a file that is no journal is moved aside.
TEST_F(Learning, AJournalLeftBehindIsReadUpToItsFirstBadRecord) {
  struct Case {
    const char* name;
    // Changes the bytes of a journal that holds 丙, 丁, 戊 (in that order).
    std::function<void(std::string&)> damage;
    Texts folded;
    bool movedAside;
  } cases[] = {
      {"whole", [](std::string&) {}, {"丙", "丁", "戊"}, false},
      {"the last record torn: its size not stored yet",
       [](std::string& b) { b.replace(ChoiceJournal::kHeaderSize + 2 * 32, 4, 4, '\0'); },
       {"丙", "丁"},
       false},
      {"a byte of the second record's text changed",
       [](std::string& b) { b[ChoiceJournal::kHeaderSize + 32 + 26] ^= 1; },
       {"丙"},
       false},
      {"all three marked as in the file already",
       [](std::string& b) { b[8] = static_cast<char>(ChoiceJournal::kHeaderSize + 3 * 32); },
       {},
       false},
      {"not a journal", [](std::string& b) { b[0] = 'X'; }, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(data.path() / "numberinput");
    std::filesystem::create_directories(data.path() / "numberinput");
    std::string path;
    {
      ChoiceJournal journal;
      ASSERT_TRUE(journal.create(file()));
      path = journal.path();
      for (const char* text : {"丙", "丁", "戊"}) {
        // 20 bytes of record header, 5 of key, 3 of text, padded: 32 bytes each.
        ASSERT_TRUE(journal.append("s:c:4", text, 1000));
      }
      EXPECT_EQ(journal.end(), ChoiceJournal::kHeaderSize + 3 * 32);
    }  // closed, not removed: as a host that died leaves it
    std::string bytes;
    {
      std::ifstream in(path, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    c.damage(bytes);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    LogCapture log;
    LearnedStore store(file());
    Texts folded = store.chosen("s:c:4", 10);
    std::sort(folded.begin(), folded.end());
    Texts expected = c.folded;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folded, expected);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(log.containsText("is damaged; moved to"), c.movedAside)
        << ::testing::PrintToString(log.lines);
  }
}

TEST_F(Learning, AFullJournalStartsAgainOnceTheFileHoldsItsRecords) {
  std::filesystem::create_directories(data.path() / "numberinput");
  ChoiceJournal journal;
  ASSERT_TRUE(journal.create(file()));
  size_t records = 0;
  while (journal.append("s:c:4", "丙", 1000)) ++records;
  EXPECT_EQ(records, (ChoiceJournal::kCapacity - ChoiceJournal::kHeaderSize) / 32);
  size_t end = journal.end();
  journal.setFolded(end - 32);  // all but the last: nothing starts again
  EXPECT_FALSE(journal.append("s:c:4", "丁", 1000));
  journal.setFolded(end);
  EXPECT_TRUE(journal.append("s:c:4", "丁", 1000));
  EXPECT_EQ(journal.end(), ChoiceJournal::kHeaderSize + 32);
  // Read back as a dead host's: only the record made since.
  std::ifstream in(journal.path(), std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  std::vector<ChoiceJournal::Choice> choices;
  ASSERT_TRUE(ChoiceJournal::read(bytes, choices, nullptr));
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_EQ(choices[0].text, "丁");
  journal.remove();
  EXPECT_TRUE(journals(file()).empty());
}

TEST_F(Learning, AChoiceReachesTheFileSoonAndWhenTheStoreEnds) {
  {
    auto e = engine();
    e->type("4");
    EXPECT_EQ(e->shown(), kCode4);  // the file exists, the writer is running
    services().learned.waitOpen();  // and has opened it
    WriteLock lock(file());
    ASSERT_TRUE(lock.locked());
    choose(*e, "<BS>4", "丙");  // returns while the file is locked
    e->type("4");
    EXPECT_EQ(e->shown().front(), "丙");
    EXPECT_TRUE(eventually([&] { return entriesInFile(file(), "s:c:4") == 1; }));
  }
  std::vector<std::string> texts;
  {
    std::optional<LearnedStore> store(std::in_place, file());
    EXPECT_TRUE(store->chosen("s:w:44", 100).empty());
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

TEST_F(Learning, ACorruptFileIsKeptAsideAndChoicesWaitInMemoryWhileNoFileCanBeMade) {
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
    services().learned.waitOpen();  // opened in the background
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

  // A data folder that cannot exist: a file stands where the folder should be. Learning goes
  // on in memory, and the user hears why it is not kept.
  std::ofstream(data.path() / "blocked") << "";
  endServices(data.path() / "blocked");
  WarningCapture warnings;
  auto e = engine();
  e->type("4");
  EXPECT_EQ(e->shown(), kCode4);
  services().learned.waitOpen();
  choose(*e, "<BS>4", "丙");
  e->type("4");
  EXPECT_EQ(e->shown().front(), "丙");
  EXPECT_EQ(warnings.containing("cannot be written"), 1u)
      << ::testing::PrintToString(warnings.lines());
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
  // The oldest of those used once, gone from memory once the file is read afresh.
  EXPECT_TRUE(eventually([&] { return store.chosen("s:c:100000", 10).empty(); }));
  ASSERT_TRUE(store.record("s:c:99", "字"));  // far from the next trim: kept, nothing dropped
  EXPECT_EQ(store.size(), LearnedStore::kMaxEntries + 1);
  LearnedStore reopened(file());  // opening trims to the bound exactly
  EXPECT_EQ(reopened.size(), LearnedStore::kMaxEntries);
}

}  // namespace
}  // namespace numberinput::testing
