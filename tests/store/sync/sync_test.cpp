// Installations syncing through one folder: each one a data folder of its own (its word list,
// its learned file), the folder shared as a sync engine would keep it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "store/learning/learned_store.h"
#include "store/sync/sync_files.h"
#include "store/sync/sync_run.h"
#include "store/user_words/user_words.h"
#include "store/user_words/user_words_document.h"
#include "tests/support/harness.h"

namespace numberinput::testing {
namespace {

namespace fs = std::filesystem;
using sync::SyncOutcome;
using Words = std::set<std::string>;

// A file that is not there reads as empty text, so an installation that never had a list counts as
// having no words.
std::string readText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool mentions(const SyncOutcome& outcome, const std::string& part) {
  for (const std::string& problem : outcome.problems)
    if (problem.find(part) != std::string::npos) return true;
  return false;
}

// One computer as the sync sees it: a data folder of its own in its own TempDir, and the shared
// folder given by path. Nothing here keeps words or counts in memory, so each check reads what the
// files hold.
struct Installation {
  explicit Installation(const fs::path& folder) {
    paths.folder = folder.string();
    paths.dataFolder = (data.path() / "numberinput").string();
    fs::create_directories(paths.dataFolder);
    paths.wordsFile = paths.dataFolder + "/words.txt";
    paths.learnedFile = paths.dataFolder + "/learned.db";
  }
  // Edits the list file just as a user's change would and tells the sync nothing; the next sync
  // has to find the change itself. The method returns void because ASSERT_TRUE leaves it by a
  // plain return.
  void add(const std::string& word) {
    ASSERT_TRUE(UserWords::edit(
        paths.wordsFile, [&](UserWordsDocument& list) { return list.add(word, "", false); },
        nullptr));
  }
  void remove(const std::string& word) {
    ASSERT_TRUE(UserWords::edit(
        paths.wordsFile, [&](UserWordsDocument& list) { return list.remove(word) > 0; }, nullptr));
  }
  // A set, so order is lost here; the test about order compares the file's text instead.
  Words words() const {
    Words out;
    const UserWordsDocument list = UserWordsDocument::parse(readText(paths.wordsFile));
    for (const UserWord& word : list.words()) out.insert(word.word);
    return out;
  }
  // The time is handed in, so a test decides which change is later, and can set one installation's
  // clock behind another's, without waiting.
  SyncOutcome sync(uint64_t now, bool publishLearned = true) {
    return sync::syncOnce(paths, publishLearned, now);
  }
  std::string id() { return sync::installationId(paths.dataFolder, nullptr); }
  fs::path snapshot() { return fs::path(sync::snapshotFolder(paths.folder)) / (id() + ".words"); }
  // Records through a store of its own, as a running host would, and flushes so that the counts
  // are in the file before the next sync reads it.
  void choose(const std::string& key, const std::string& text, int times) {
    LearnedStore store(paths.learnedFile);
    ASSERT_TRUE(store.open());
    for (int i = 0; i < times; ++i) ASSERT_TRUE(store.record(key, text));
    store.flush();
  }
  // Reads the learned file over a separate read-only connection, past LearnedStore. A missing row
  // gives 0, and so does a missing file or table, since the statement then stays null and the step
  // returns no row.
  int64_t count(const std::string& key, const std::string& text) const {
    sqlite3* db = nullptr;
    int64_t found = 0;
    sqlite3_open_v2(paths.learnedFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT count FROM learned WHERE key = ?1 AND text = ?2", -1, &statement,
                       nullptr);
    sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, text.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(statement) == SQLITE_ROW) found = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return found;
  }

  TempDir data;
  sync::SyncPaths paths;
};

class SyncTest : public ::testing::Test {
 protected:
  fs::path folder() const { return shared.path() / "Sync"; }
  // Moves the whole folder with the snapshots in it, so folderBack() returns them just as they
  // were, like a network drive that drops out and comes back.
  void folderAway() { fs::rename(folder(), shared.path() / "away"); }
  void folderBack() { fs::rename(shared.path() / "away", folder()); }

  TempDir shared;
  // A member only so that it runs between its neighbours: members are initialised in the order
  // they are declared, so the folder is made after its parent and before the installations that
  // use it.
  bool made = fs::create_directories(shared.path() / "Sync");
  Installation a{folder()}, b{folder()}, c{folder()};
};

// One action of a case. Adding and removing use the word, syncing uses the time, and moving the
// folder uses neither.
struct Step {
  char who;  // a b c; '*' the folder
  enum Op { kAdd, kRemove, kSync, kAway, kBack } op;
  const char* word = "";
  uint64_t now = 0;
};

// The steps, then the words each installation must end with. An empty set also fits one that takes
// no part.
struct WordsCase {
  const char* name;
  std::vector<Step> steps;
  Words a, b, c;
};

TEST_F(SyncTest, WordsMeetOnEveryInstallationAndTheLaterChangeWins) {
  using S = Step;
  // The two cases with the folder away have the same steps in the same order and differ only in
  // times: an add dated 3000 beats a removal dated 2000, and with the times exchanged the removal
  // wins. A sync without the folder therefore still has to date the local change. With the clock
  // behind, B removes at 1001 a word that A dated 90000. B had seen that date, so its removal must
  // count as later than 90000.
  const WordsCase cases[] = {
      {"a word added on A is on B",
       {{'a', S::kAdd, "赵贵翁"}, {'a', S::kSync, "", 1000}, {'b', S::kSync, "", 1100}},
       {"赵贵翁"},
       {"赵贵翁"},
       {}},
      {"removed on B, gone on A",
       {{'a', S::kAdd, "赵贵翁"},
        {'a', S::kSync, "", 1000},
        {'b', S::kSync, "", 1100},
        {'b', S::kRemove, "赵贵翁"},
        {'b', S::kSync, "", 1200},
        {'a', S::kSync, "", 1300}},
       {},
       {},
       {}},
      // Made while neither saw the other's: the folder was away (a network, a laptop offline).
      {"added on A after B removed it: on both",
       {{'a', S::kSync, "", 500},
        {'b', S::kAdd, "鲁镇"},
        {'b', S::kSync, "", 1000},
        {'*', S::kAway},
        {'a', S::kAdd, "鲁镇"},
        {'a', S::kSync, "", 3000},
        {'b', S::kRemove, "鲁镇"},
        {'b', S::kSync, "", 2000},
        {'*', S::kBack},
        {'a', S::kSync, "", 4000},
        {'b', S::kSync, "", 4100},
        {'a', S::kSync, "", 4200}},
       {"鲁镇"},
       {"鲁镇"},
       {}},
      {"removed on B after A added it: on neither",
       {{'a', S::kSync, "", 500},
        {'b', S::kAdd, "鲁镇"},
        {'b', S::kSync, "", 1000},
        {'*', S::kAway},
        {'a', S::kAdd, "鲁镇"},
        {'a', S::kSync, "", 2000},
        {'b', S::kRemove, "鲁镇"},
        {'b', S::kSync, "", 3000},
        {'*', S::kBack},
        {'a', S::kSync, "", 4000},
        {'b', S::kSync, "", 4100},
        {'a', S::kSync, "", 4200}},
       {},
       {},
       {}},
      // A clock far behind does not undo a change made after seeing another.
      {"a change after seeing another wins whatever the clock",
       {{'a', S::kAdd, "快乐"},
        {'a', S::kSync, "", 90000},
        {'b', S::kSync, "", 1000},
        {'b', S::kRemove, "快乐"},
        {'b', S::kSync, "", 1001},
        {'a', S::kSync, "", 90001}},
       {},
       {},
       {}},
      {"three installations: the lists that were there before all meet",
       {{'a', S::kAdd, "赵贵翁"},
        {'b', S::kAdd, "鲁镇"},
        {'c', S::kAdd, "快乐"},
        {'a', S::kSync, "", 1000},
        {'b', S::kSync, "", 1000},
        {'c', S::kSync, "", 1000},
        {'c', S::kRemove, "赵贵翁"},
        {'c', S::kSync, "", 2000},
        {'a', S::kSync, "", 2100},
        {'b', S::kSync, "", 2200}},
       {"鲁镇", "快乐"},
       {"鲁镇", "快乐"},
       {"鲁镇", "快乐"}},
  };
  for (const WordsCase& test : cases) {
    SCOPED_TRACE(test.name);
    // These names hide the fixture's members: each case gets an empty folder and new
    // installations, so no snapshot or id carries over from the case before.
    TempDir root;
    fs::create_directories(root.path() / "Sync");
    Installation a(root.path() / "Sync"), b(root.path() / "Sync"), c(root.path() / "Sync");
    std::map<char, Installation*> by{{'a', &a}, {'b', &b}, {'c', &c}};
    // A step has one operation, so one of these lines acts. The moves do not look up who, as '*'
    // is not in the map.
    for (const Step& step : test.steps) {
      if (step.op == Step::kAway) fs::rename(root.path() / "Sync", root.path() / "away");
      if (step.op == Step::kBack) fs::rename(root.path() / "away", root.path() / "Sync");
      if (step.op == Step::kAdd) by[step.who]->add(step.word);
      if (step.op == Step::kRemove) by[step.who]->remove(step.word);
      if (step.op == Step::kSync) by[step.who]->sync(step.now);
    }
    EXPECT_EQ(a.words(), test.a);
    EXPECT_EQ(b.words(), test.b);
    EXPECT_EQ(c.words(), test.c);
  }
}

TEST_F(SyncTest, TheListKeepsItsCommentsOrderAndCodes) {
  // Both lists are there before the first sync. B's has a comment, an empty line and a word
  // without a code, all of which must outlast the merge.
  std::ofstream(b.paths.wordsFile) << "# my words\n鲁镇\t3525\n\n赵贵翁\n";
  std::ofstream(a.paths.wordsFile) << "快乐\t4435\n";
  a.sync(1000);
  b.sync(1100);
  a.sync(1200);
  // B's own text is unchanged and the word from A is added at the end with its code. On A, the two
  // words from B share one date, so their bytes decide: 赵 starts with E8 and 鲁 with E9, which puts
  // 赵贵翁 first although B lists it second.
  EXPECT_EQ(readText(b.paths.wordsFile), "# my words\n鲁镇\t3525\n\n赵贵翁\n快乐\t4435\n");
  // Words made at one time (a list there before sync was on) come in the order of their bytes.
  EXPECT_EQ(readText(a.paths.wordsFile), "快乐\t4435\n赵贵翁\n鲁镇\t3525\n");
  // 镇1 and 镇0 are synced apart, at 1400 and 1500, so here the dates set the order and 镇1 comes
  // first, against the order of the bytes.
  b.add("镇1");
  b.sync(1400);
  b.add("镇0");
  b.sync(1500);
  a.sync(1600);
  EXPECT_EQ(readText(a.paths.wordsFile), "快乐\t4435\n赵贵翁\n鲁镇\t3525\n镇1\n镇0\n");
  // Nothing changed: nothing is written, in the list or in the folder.
  const std::string before = UserWords::fileStamp(a.snapshot().string());
  // A sync engine would carry a rewritten snapshot to every installation again, even with the same
  // content, so a sync without news has to leave the file alone.
  SyncOutcome again = a.sync(1700);
  EXPECT_FALSE(again.wordsChanged);
  EXPECT_EQ(UserWords::fileStamp(a.snapshot().string()), before);
}

TEST_F(SyncTest, LearnedCountsAddUpOnceHoweverOftenTheyAreRead) {
  a.choose("s|25", "中", 3);
  b.choose("s|25", "中", 1);
  b.choose("s|25", "由", 2);
  // Five rounds must give the same as one: 3 from A and 1 from B make 4. Each installation may
  // publish only its own choices. If A published the merged 4, B would get its own 1 back as A's,
  // and the sums would grow with each round.
  for (uint64_t now = 1000; now < 1005; ++now) {
    a.sync(now);
    b.sync(now);
  }
  EXPECT_EQ(a.count("s|25", "中"), 4);
  EXPECT_EQ(b.count("s|25", "中"), 4);
  EXPECT_EQ(a.count("s|25", "由"), 2);
  // A's own count goes from 3 to 4, so both sides now show 4 + 1 = 5.
  a.choose("s|25", "中", 1);
  for (uint64_t now = 2000; now < 2003; ++now) {
    a.sync(now);
    b.sync(now);
  }
  EXPECT_EQ(a.count("s|25", "中"), 5);
  EXPECT_EQ(b.count("s|25", "中"), 5);
  // A third installation, learning just turned on, takes everything once.
  c.choose("s|12", "一", 1);
  // C has taken nothing in yet, so it gets A's 4 and B's 1 at once. The second sync must not add
  // them again.
  c.sync(3000);
  c.sync(3001);
  EXPECT_EQ(c.count("s|25", "中"), 5);
  EXPECT_EQ(c.count("s|25", "由"), 2);
  a.sync(3002);
  EXPECT_EQ(a.count("s|12", "一"), 1);
  // A conflict copy of A's counts says nothing new: still counted once.
  const fs::path folder = a.snapshot().parent_path();
  fs::copy_file(folder / (a.id() + ".learned"),
                folder / (a.id() + ".sync-conflict-20270104-101500-XYZ.learned"));
  // The copy carries A's id and the same count of 4, so it replaces nothing and adds nothing.
  b.sync(3003);
  b.sync(3004);
  EXPECT_EQ(b.count("s|25", "中"), 5);
}

// An entry forgotten on one installation: no sync brings its counts back there, neither its
// own nor those merged in before; what another installation chooses after still comes. The
// forget stays local: the others keep what they learned.
TEST_F(SyncTest, AForgottenEntryIsNotBroughtBackBySyncing) {
  a.choose("s|25", "中", 3);
  b.choose("s|25", "中", 1);
  for (uint64_t now = 1000; now < 1003; ++now) {
    a.sync(now);
    b.sync(now);
  }
  // 3 of its own and 1 merged in from B. The forget below has to cover both parts.
  ASSERT_EQ(a.count("s|25", "中"), 4);
  {
    LearnedStore store(a.paths.learnedFile);
    ASSERT_TRUE(store.forget("s|25", "中"));
    store.flush();
  }
  for (uint64_t now = 2000; now < 2003; ++now) {
    a.sync(now);
    b.sync(now);
  }
  EXPECT_EQ(a.count("s|25", "中"), 0);
  // B keeps 3 from A and 1 of its own: the forget is not passed on.
  EXPECT_EQ(b.count("s|25", "中"), 4);
  // B's own count goes from 1 to 2. A must show only the 1 that came after its forget, so it has
  // to remember how much of B's count it had already seen. B shows 3 + 2 = 5.
  b.choose("s|25", "中", 1);
  for (uint64_t now = 3000; now < 3003; ++now) {
    a.sync(now);
    b.sync(now);
  }
  EXPECT_EQ(a.count("s|25", "中"), 1) << "B's choice after the forget";
  EXPECT_EQ(b.count("s|25", "中"), 5);
}

// Files a sync engine leaves about, and damaged ones: B has 赵贵翁 and 鲁镇 from A; A's snapshot
// removing 赵贵翁 arrives in some form.
TEST_F(SyncTest, DamagedTemporaryAndConflictFilesAreTakenForWhatTheyAre) {
  struct Case {
    const char* name;
    // A function, because A's id is known only once the case has made its installation.
    std::function<std::string(const std::string& id)> fileName;  // where the removal lands
    bool cutInHalf;
    Words onB;
    // Part of the problem the sync must report; null means that it must report none.
    const char* problem;
  };
  const Case cases[] = {
      {"a snapshot cut in half", [](auto& id) { return id + ".words"; }, true,
       Words{"赵贵翁", "鲁镇"}, "is cut short"},
      {"a conflict copy", [](auto& id) { return id + ".sync-conflict-20270104-101500-XYZ.words"; },
       false, Words{"鲁镇"}, nullptr},
      {"a conflict copy of another service",
       [](auto& id) { return id + " (conflicted copy 2027-01-04).words"; }, false, Words{"鲁镇"},
       nullptr},
      {"a temporary file", [](auto& id) { return ".syncthing." + id + ".words.tmp"; }, false,
       Words{"赵贵翁", "鲁镇"}, nullptr},
      {"an editor's copy", [](auto& id) { return "~" + id + ".words"; }, false,
       Words{"赵贵翁", "鲁镇"}, nullptr},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TempDir root;
    fs::create_directories(root.path() / "Sync");
    Installation a(root.path() / "Sync"), b(root.path() / "Sync");
    a.add("赵贵翁");
    a.add("鲁镇");
    a.sync(1000);
    b.sync(1100);
    // A itself writes both snapshots, with the word and without it. The older text then goes back
    // under A's usual name, so that only the file landed below tells of the removal. In the first
    // case that file has the usual name too and replaces the older text.
    const std::string before = readText(a.snapshot());
    a.remove("赵贵翁");
    a.sync(2000);
    std::string removal = readText(a.snapshot());
    std::ofstream(a.snapshot()) << before;
    // Half the text has lost its end line, so B must refuse the file and keep both words instead
    // of taking the missing ones for removed.
    if (test.cutInHalf) removal.resize(removal.size() / 2);
    const fs::path landed = a.snapshot().parent_path() / test.fileName(a.id());
    std::ofstream(landed) << removal;
    SyncOutcome outcome = b.sync(2100);
    EXPECT_EQ(b.words(), test.onB);
    if (test.problem) {
      EXPECT_TRUE(mentions(outcome, test.problem));
    } else {
      // Temporary files and editors' copies are passed over without a word, since they are normal
      // in such a folder.
      EXPECT_TRUE(outcome.problems.empty());
    }
    // What another installation wrote is left to it.
    EXPECT_EQ(readText(landed), removal);
  }
}

TEST_F(SyncTest, AFolderThatIsMissingOrReadOnlyIsToldAndTheNextSyncCarriesEverything) {
  a.add("赵贵翁");
  folderAway();
  // A missing folder comes back as a problem in the outcome, and the local list stays as it was.
  SyncOutcome away = a.sync(1000);
  EXPECT_TRUE(mentions(away, "is missing"));
  EXPECT_EQ(a.words(), Words{"赵贵翁"});
  folderBack();
  EXPECT_TRUE(a.sync(1100).problems.empty());
  b.sync(1200);
  EXPECT_EQ(b.words(), Words{"赵贵翁"});

  // Root writes into a read-only folder: there, a file in the folder's place stands for it.
  const bool root = geteuid() == 0;
  const fs::path snapshots = sync::snapshotFolder(folder().string());
  if (root) {
    // The snapshots are moved aside and a plain file takes the name of their folder, so the folder
    // can be neither used nor made.
    fs::rename(snapshots, shared.path() / "aside");
    std::ofstream(snapshots.string()) << "";
  } else {
    // Reading and entering stay allowed, so only the writing of the snapshot fails.
    fs::permissions(snapshots, fs::perms::owner_read | fs::perms::owner_exec);
  }
  a.add("鲁镇");
  SyncOutcome readOnly = a.sync(1300);
  EXPECT_TRUE(mentions(readOnly, root ? "cannot make" : "cannot write"));
  EXPECT_EQ(a.words(), (Words{"赵贵翁", "鲁镇"}));
  if (root) {
    fs::remove(snapshots);
    fs::rename(shared.path() / "aside", snapshots);
  } else {
    // Needed for the sync below, and for the TempDir to delete what is in the folder at the end.
    fs::permissions(snapshots, fs::perms::owner_all);
  }
  EXPECT_TRUE(a.sync(1400).problems.empty());
  // B receives 鲁镇, which A added while it could not write: the failed sync must not have marked
  // the word as published.
  b.sync(1500);
  EXPECT_EQ(b.words(), (Words{"赵贵翁", "鲁镇"}));
}

// A host killed while it writes its snapshot (SIGKILL at many moments of the write) leaves the
// one before whole, for the others to read.
TEST_F(SyncTest, AKillWhileWritingLeavesThePreviousSnapshotWhole) {
  {
    std::string list;
    // Three thousand words make each snapshot long to write, so that a kill has a good chance of
    // falling inside a write.
    for (int i = 0; i < 3000; ++i) list += "赵" + std::to_string(i) + "\n";
    std::ofstream(a.paths.wordsFile) << list;
  }
  ASSERT_TRUE(a.sync(1000).problems.empty());
  for (int round = 0; round < 12; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child leaves this loop only by the kill, so it never goes on into the rest of the
      // test. Each pass adds a new word, so that every sync has something to write.
      for (uint64_t now = 2000 + round * 1000;; ++now) {
        UserWords::edit(
            a.paths.wordsFile,
            [&](UserWordsDocument& list) { return list.add("镇" + std::to_string(now), "", 0); },
            nullptr);
        sync::syncOnce(a.paths, false, now);
      }
    }
    // The wait grows from 3 ms in the first round to 30.5 ms in the twelfth, so the kills fall at
    // different points of the child's work.
    usleep(static_cast<useconds_t>(3000 + round * 2500));
    kill(child, SIGKILL);
    int status = 0;
    // The child has to be gone before its files are read, or it could still be changing them.
    waitpid(child, &status, 0);
    sync::WordsSnapshot snapshot;
    std::string why;
    EXPECT_TRUE(sync::parseWords(readText(a.snapshot()), snapshot, &why)) << round << ": " << why;
    // The child only adds words, so fewer than the first 3000 would mean that a part was lost.
    EXPECT_GE(snapshot.words.size(), 3000u);
  }
  SyncOutcome outcome = b.sync(90000000);
  EXPECT_TRUE(outcome.problems.empty());
  EXPECT_GE(b.words().size(), 3000u);
  // A's next sync takes away what a killed write of its own left half done; B's stay.
  std::ofstream(a.snapshot().parent_path() / (b.id() + ".words.tmp-1")) << "half";
  // The name after the folder starts with the id of the installation that was writing. A may clear
  // away its own leftovers only, as B's could belong to a write still going on.
  std::ofstream(a.snapshot().parent_path() / (a.id() + ".learned.tmp-99999")) << "half";
  a.sync(90000001);
  for (const auto& entry : fs::directory_iterator(a.snapshot().parent_path())) {
    const std::string name = entry.path().filename().string();
    // rfind with position 0 asks whether the name starts with A's id.
    EXPECT_FALSE(name.rfind(a.id(), 0) == 0 && name.find(".tmp-") != std::string::npos) << name;
  }
  EXPECT_TRUE(fs::exists(a.snapshot().parent_path() / (b.id() + ".words.tmp-1")));
}

}  // namespace
}  // namespace numberinput::testing
