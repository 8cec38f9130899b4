// The learned store under faults: a file another process keeps locked, kills at awkward
// moments, corrupt files met by several hosts at once, a clear that cannot happen, hostile
// counts. Typing goes on, nothing is lost or counted twice, and the user's data is never
// overwritten.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>

#include "store/learning/choice_journal.h"
#include "store/learning/learned_store.h"
#include "tests/support/fakes.h"
#include "tests/support/harness.h"
#include "tests/support/learned_file_support.h"

namespace numberinput::testing {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

class LearnedStoreFaults : public ::testing::Test {
 protected:
  LearnedStoreFaults() { fs::create_directories(folder()); }
  ~LearnedStoreFaults() override { LearnedStore::faultPoint = nullptr; }
  fs::path folder() const { return data.path() / "numberinput"; }
  std::string file() const { return (folder() / "learned.db").string(); }

  // The names in the folder that start with prefix.
  std::vector<std::string> named(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder())) {
      std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) == 0) found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  // The choices the journals beside the file hold and have not marked as folded.
  size_t choicesInJournals() const {
    size_t total = 0;
    for (const fs::path& path : journals(file())) {
      std::ifstream in(path, std::ios::binary);
      std::string bytes(std::istreambuf_iterator<char>(in), {});
      std::vector<ChoiceJournal::Choice> choices;
      if (ChoiceJournal::read(bytes, choices, nullptr)) total += choices.size();
    }
    return total;
  }

  TempDir data;
};

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// More choices than one journal holds (8,190 of this size), made while another process holds
// the file's write lock throughout: each is kept in a journal at once (no key writes the file
// itself, which would wait out the lock), and none is lost, whether the host ends before the
// lock goes or after.
TEST_F(LearnedStoreFaults, ALockedFileNeitherMakesAKeyWriteNorLosesAChoice) {
  constexpr size_t kChoices = 8200;
  struct Case {
    const char* name;
    bool endWhileLocked;
  } cases[] = {{"the lock goes, then the host ends", false},
               {"the host ends while the lock is held", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder());
    fs::create_directories(folder());
    // A host's store, opened in the background.
    std::optional<LearnedStore> host(std::in_place, file(), true);
    ASSERT_TRUE(host->open());
    host->waitOpen();
    HeldLock lock(file());
    ASSERT_TRUE(lock.locked());
    for (size_t i = 0; i < kChoices; ++i) {
      ASSERT_TRUE(host->record("s:c:4", "丙"));
      host->makeDurable();  // as the next key does
    }
    EXPECT_EQ(choicesInJournals(), kChoices);
    EXPECT_EQ(countInFile(file(), "s:c:4", "丙"), 0);  // the lock held throughout
    if (c.endWhileLocked) host.reset();
    lock.release();
    host.reset();
    LearnedStore next(file());
    ASSERT_TRUE(next.open());  // folds in what the journals hold
    EXPECT_EQ(countInFile(file(), "s:c:4", "丙"), static_cast<int64_t>(kChoices));
    EXPECT_EQ(next.chosen("s:c:4", 1), Texts{"丙"});
  }
}

// The process is killed right after the file committed a fold, before the journal could be
// marked: the next start counts each choice once.
TEST_F(LearnedStoreFaults, AChoiceCountsOnceWhateverTheMomentOfAKill) {
  struct Case {
    const char* name;
    bool leftBehind;  // the journal is an ended host's, folded in at the start
  } cases[] = {{"the store's own journal, written by its thread", false},
               {"a journal an ended host left, folded in at the start", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder());
    fs::create_directories(folder());
    if (c.leftBehind) {
      ChoiceJournal journal;
      ASSERT_TRUE(journal.create(file()));
      for (int i = 0; i < 3; ++i) ASSERT_TRUE(journal.append("s:c:4", "丙", 1000 + i));
    }  // closed, not removed: as a host that died leaves it
    inChild([&] {
      LearnedStore::faultPoint = [](const char* moment) {
        if (std::strcmp(moment, "folded") == 0) raise(SIGKILL);
      };
      LearnedStore store(file());
      store.open();
      for (int i = 0; i < 3; ++i) store.record("s:c:4", "丙");
      store.flush();
      _exit(3);  // not reached: the fold above ends the process
    });
    LearnedStore next(file());
    ASSERT_TRUE(next.open());
    EXPECT_EQ(countInFile(file(), "s:c:4", "丙"), 3);
    EXPECT_EQ(journals(file()).size(), 1u);  // only its own
  }
}

// Eight hosts start together on a corrupt file: a copy of it is kept once, as it was, and every
// host's choice lands in the one file started afresh.
TEST_F(LearnedStoreFaults, HostsStartingTogetherOnACorruptFileKeepTheOriginal) {
  constexpr int kHosts = 8;
  std::string original(8192, 'x');
  original.replace(0, 9, "original:");
  writeFile(file(), original);
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kHosts; ++i) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(gate[1]);
      char byte;
      while (::read(gate[0], &byte, 1) > 0) {
      }
      LearnedStore store(file());
      bool ok = store.record("s:c:4", "丙");
      store.flush();
      _exit(ok ? 0 : 1);
    }
    children.push_back(child);
  }
  ::close(gate[0]);
  ::close(gate[1]);  // all go at once
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<std::string> aside = named("learned.db.corrupt-");
  aside.erase(std::remove_if(aside.begin(), aside.end(),
                             [](const std::string& name) {
                               return name.size() > 4 &&
                                      name.compare(name.size() - 4, 4, "-wal") == 0;
                             }),
              aside.end());
  ASSERT_EQ(aside.size(), 1u) << ::testing::PrintToString(aside);
  EXPECT_EQ(readAll((folder() / aside.front()).string()), original);
  // A host that found the file in use to the last left its choice in its journal, for the
  // next start to fold in.
  LearnedStore next(file());
  ASSERT_TRUE(next.open());
  EXPECT_EQ(countInFile(file(), "s:c:4", "丙"), kHosts);
}

// A host finds the file damaged while another has it open: the copy is kept and the file is
// started afresh where it stands, so that the host which had it open goes on writing into the
// file every host uses, not into the copy.
TEST_F(LearnedStoreFaults, ARepairWhileAnotherHostHasTheFileOpenLosesNoneOfItsChoices) {
  {
    LearnedStore earlier(file());
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(earlier.record("s:c:" + std::to_string(i), "甲"));
  }  // written and checkpointed: every page is in the file itself
  LearnedStore open(file());
  ASSERT_EQ(open.chosen("s:c:7", 1), Texts{"甲"});
  std::string bytes = readAll(file());
  ASSERT_GT(bytes.size(), 8192u);
  bytes.replace(4096, 2048, 2048, '\xff');  // damage on pages the open host does not write
  writeFile(file(), bytes);
  {
    LogCapture log;
    LearnedStore finder(file());
    ASSERT_TRUE(finder.record("s:c:4", "丁"));
    finder.flush();
    EXPECT_TRUE(log.containsText("is corrupt")) << ::testing::PrintToString(log.lines);
  }
  ASSERT_TRUE(open.record("s:c:4", "戊"));
  open.flush();
  std::vector<std::string> aside = named("learned.db.corrupt-");
  ASSERT_EQ(aside.size(), 1u) << ::testing::PrintToString(aside);
  EXPECT_EQ(readAll((folder() / aside.front()).string()), bytes);
  EXPECT_EQ(countInFile(file(), "s:c:4", "丁"), 1);
  EXPECT_EQ(countInFile(file(), "s:c:4", "戊"), 1);
  EXPECT_EQ(countInFile(file(), "s:c:7", "甲"), 0);  // in the copy only
}

// Corrupt files met one after another within a second each keep their copy, and the log
// beside each goes with it.
TEST_F(LearnedStoreFaults, ASetAsideCopyNeverReplacesAnEarlierOne) {
  std::vector<std::string> originals;
  for (int i = 0; i < 3; ++i) {
    originals.push_back("corrupt " + std::to_string(i) + std::string(8192, 'x'));
    writeFile(file(), originals.back());
    writeFile(file() + "-wal", "log " + std::to_string(i));
    LogCapture log;
    LearnedStore store(file());
    EXPECT_TRUE(store.record("s:c:4", "丙"));
    EXPECT_TRUE(log.containsText("is corrupt")) << ::testing::PrintToString(log.lines);
  }
  std::vector<std::string> kept;
  std::vector<std::string> logs;
  for (const std::string& name : named("learned.db.corrupt-")) {
    bool isLog = name.size() > 4 && name.compare(name.size() - 4, 4, "-wal") == 0;
    (isLog ? logs : kept).push_back(readAll((folder() / name).string()));
  }
  std::sort(kept.begin(), kept.end());
  std::sort(logs.begin(), logs.end());
  EXPECT_EQ(kept, originals);
  EXPECT_EQ(logs, (Texts{"log 0", "log 1", "log 2"}));
}

// Clearing either empties the file, taking along what another running host chose just
// before, or says that it failed and leaves everything as it was.
TEST_F(LearnedStoreFaults, ClearingTellsTheTruth) {
  struct Case {
    const char* name;
    bool locked;
  } cases[] = {{"another host chose just before", false}, {"another process holds the file", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder());
    fs::create_directories(folder());
    LearnedStore mine(file());
    ASSERT_TRUE(mine.record("s:c:4", "丁"));
    mine.flush();
    LearnedStore other(file());
    ASSERT_TRUE(other.open());
    ASSERT_TRUE(other.record("s:c:4", "丙"));  // in its journal, not in the file yet
    std::optional<HeldLock> lock;
    if (c.locked) lock.emplace(file());
    LogCapture log;
    bool cleared = mine.clear();
    other.flush();
    lock.reset();
    other.flush();
    if (c.locked) {
      EXPECT_FALSE(cleared);
      EXPECT_TRUE(log.containsText("could not be emptied")) << ::testing::PrintToString(log.lines);
      EXPECT_EQ(countInFile(file(), "s:c:4", "丁"), 1);
      EXPECT_EQ(mine.chosen("s:c:4", 10), Texts{"丁"});
    } else {
      EXPECT_TRUE(cleared);
      EXPECT_EQ(countInFile(file(), "s:c:4", "丙"), 0);
      EXPECT_EQ(countInFile(file(), "s:c:4", "丁"), 0);
      EXPECT_TRUE(mine.chosen("s:c:4", 10).empty());
      EXPECT_TRUE(eventually([&] { return other.chosen("s:c:4", 10).empty(); }));
    }
  }
}

// A count written by hand at the largest integer: a choice leaves it there (in memory and in
// the file) rather than wrap it round to the smallest.
TEST_F(LearnedStoreFaults, ACountAtItsLargestStaysThere) {
  constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();
  {
    LearnedStore made(file());
    made.open();
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO learned VALUES ('s:c:4', '丙', 9223372036854775807, 1),"
                         " ('s:c:4', '乙', 5, 2)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  LearnedStore store(file());
  EXPECT_EQ(store.chosen("s:c:4", 10), (Texts{"丙", "乙"}));
  ASSERT_TRUE(store.record("s:c:4", "丙"));
  EXPECT_EQ(store.chosen("s:c:4", 10), (Texts{"丙", "乙"}));
  store.flush();
  EXPECT_EQ(countInFile(file(), "s:c:4", "丙"), kLargest);
  LearnedStore reopened(file());
  EXPECT_EQ(reopened.chosen("s:c:4", 10), (Texts{"丙", "乙"}));
}

// A file another process keeps to itself when the first key comes: the key does not wait
// for it, learning goes on in memory and in the journal, and the file takes it once free.
TEST_F(LearnedStoreFaults, TheFirstKeyDoesNotWaitForTheFile) {
  {
    LearnedStore made(file());
    made.open();
  }
  HeldLock lock(file(), true);
  ASSERT_TRUE(lock.locked());
  LearnedStore store(file(), true);  // a host's, opened in the background
  EXPECT_TRUE(store.chosen("s:c:4", 10).empty());
  ASSERT_TRUE(store.record("s:c:4", "丙"));
  EXPECT_EQ(store.chosen("s:c:4", 10), Texts{"丙"});
  lock.release();
  EXPECT_TRUE(eventually([&] { return countInFile(file(), "s:c:4", "丙") == 1; }));
  EXPECT_EQ(store.chosen("s:c:4", 10), Texts{"丙"});
}

}  // namespace
}  // namespace numberinput::testing
