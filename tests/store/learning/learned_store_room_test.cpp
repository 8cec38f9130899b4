// The learned store where its folder cannot take what it writes: a disk that is full, a home
// that is read-only. What was learned is still used, choices wait in memory and are written
// once the folder can take them again, and the user is told once.
//
// Each case runs in a child process with a mount namespace of its own (a small tmpfs, a
// read-only bind mount), which needs root or user namespaces; elsewhere it is skipped.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "store/learning/learned_store.h"
#include "tests/support/fakes.h"
#include "tests/support/harness.h"
#include "tests/support/learned_file_support.h"

namespace numberinput::testing {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

constexpr int kCannotMount = 77;

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Collects what did not hold in the child, printed there, for its exit status.
struct Checks {
  bool good = true;
  void operator()(bool holds, const std::string& what) {
    if (holds) return;
    good = false;
    std::fprintf(stderr, "does not hold: %s\n", what.c_str());
  }
};

// Runs body in a child with mounts of its own (prepare makes them; false: they cannot be made
// here, and the case is skipped). 0: every check held.
int withOwnMounts(const std::function<bool()>& prepare, const std::function<void(Checks&)>& body) {
  pid_t child = fork();
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 || !prepare()) {
      _exit(kCannotMount);
    }
    Checks checks;
    body(checks);
    _exit(checks.good ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class LearnedStoreRoom : public ::testing::Test {
 protected:
  LearnedStoreRoom() { fs::create_directories(folder()); }
  fs::path folder() const { return data.path() / "numberinput"; }
  std::string file() const { return (folder() / "learned.db").string(); }

  TempDir data;
};

// The home is mounted read-only: the learned order is read and used, new choices count in
// memory, one warning says so; once the home can be written again (here: the mount goes), the
// next activation writes what waited.
TEST_F(LearnedStoreRoom, AReadOnlyHomeIsReadAndChoicesWaitInMemory) {
  {
    LearnedStore made(file());
    ASSERT_TRUE(made.record("s:c:4", "乙"));
    ASSERT_TRUE(made.record("s:c:4", "乙"));
    made.flush();
  }
  const std::string before = bytesOf(file());
  const std::string dir = folder().string();
  int status = withOwnMounts(
      [&] {
        return mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
               mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
      },
      [&](Checks& check) {
        WarningCapture warnings;
        LearnedStore store(file());
        check(store.chosen("s:c:4", 10) == Texts{"乙"}, "the learned order is read and used");
        for (int i = 0; i < 3; ++i) check(store.record("s:c:4", "丙"), "a choice is taken");
        check(store.chosen("s:c:4", 10) == (Texts{"丙", "乙"}), "the choices count in memory");
        store.flush();
        check(warnings.containing("can only be read") == 1 && warnings.lines().size() == 1,
              "told once");
        check(bytesOf(file()) == before, "the file is as it was");
        check(umount2(dir.c_str(), MNT_DETACH) == 0, "the home can be written again");
        store.refreshSoon();  // the next activation
        check(eventually([&] { return countInFile(file(), "s:c:4", "丙") == 3; }),
              "what waited is written");
        check(warnings.lines().size() == 1, "still told once");
        for (const std::string& line : warnings.lines())
          std::fprintf(stderr, "warned: %s\n", line.c_str());
      });
  if (status == kCannotMount) GTEST_SKIP() << "no mount namespace here (needs root)";
  EXPECT_EQ(status, 0);
}

// The disk is full when a host starts: the file takes nothing, and no journal can be made (or
// a small one only). The choices wait (each shows at once), one warning says so, and once
// there is room again the next activation writes every one of them.
TEST_F(LearnedStoreRoom, OnAFullDiskChoicesWaitInMemoryAndAreWrittenWhenThereIsRoom) {
  constexpr int kChoices = 200;
  struct Case {
    const char* name;
    size_t room;   // bytes left free
    bool journal;  // a (smaller) journal can be made there
  } cases[] = {{"no room at all", 0, false},
               {"room for a small journal, not for the log's index", 36 * 1024, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder());
    fs::create_directories(folder());
    const std::string dir = folder().string();
    const std::string filler = (folder() / "filler").string();
    int status = withOwnMounts(
        [&] { return mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=1m,mode=0700") == 0; },
        [&](Checks& check) {
          {
            LearnedStore made(file());  // as an earlier session left it
            check(made.open(), "the file is made");
          }
          {
            std::ofstream fill(filler, std::ios::binary);
            std::string block(4096, 'x');
            while (fill.write(block.data(), block.size())) {
            }
          }
          fs::resize_file(filler,
                          fs::file_size(filler) > c.room ? fs::file_size(filler) - c.room : 0);
          WarningCapture warnings;
          LearnedStore store(file());
          bool taken = true;
          for (int i = 0; i < kChoices; ++i)
            taken = store.record("s:c:" + std::to_string(100 + i), "丙") && taken;
          check(taken, "every choice is taken");
          store.flush();
          bool shown = true;
          for (int i = 0; i < kChoices; ++i)
            shown = shown && store.chosen("s:c:" + std::to_string(100 + i), 1) == Texts{"丙"};
          check(shown, "every choice counts in memory");
          check(warnings.lines().size() == 1, "told once");
          check(journals(file()).size() == (c.journal ? 1u : 0u), "a journal where it fits");
          fs::remove(filler);
          store.refreshSoon();  // the next activation
          auto written = [&] {
            int64_t total = 0;
            for (int i = 0; i < kChoices; ++i)
              total += countInFile(file(), "s:c:" + std::to_string(100 + i), "丙");
            return total == kChoices;
          };
          check(eventually(written), "every choice is written once there is room");
          check(warnings.lines().size() == 1, "still told once");
          for (const std::string& line : warnings.lines())
            std::fprintf(stderr, "warned: %s\n", line.c_str());
        });
    if (status == kCannotMount) GTEST_SKIP() << "no mount namespace here (needs root)";
    EXPECT_EQ(status, 0);
  }
}

// A disk with some room, not enough for a full journal: a host that makes many choices and
// ends before there is more room keeps every one of them (a smaller journal takes them, and the
// file's log gives its room back when it fills), counted once by the next start.
TEST_F(LearnedStoreRoom, ANearlyFullDiskKeepsEveryChoiceOfAHostThatEnds) {
  constexpr int kChoices = 200;
  const std::string dir = folder().string();
  const std::string filler = (folder() / "filler").string();
  int status = withOwnMounts(
      [&] { return mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=1m,mode=0700") == 0; },
      [&](Checks& check) {
        {
          LearnedStore made(file());
          check(made.open(), "the file is made");
        }
        {
          std::ofstream fill(filler, std::ios::binary);
          std::string block(4096, 'x');
          while (fill.write(block.data(), block.size())) {
          }
        }
        fs::resize_file(filler, fs::file_size(filler) - 48 * 1024);
        {
          LearnedStore host(file());
          bool taken = true;
          for (int i = 0; i < kChoices; ++i) {
            taken = host.record("s:c:4", "丙") && taken;
            host.flush();  // as the next key does
          }
          check(taken, "every choice is taken");
        }
        fs::remove(filler);
        LearnedStore next(file());
        check(next.open(), "the next start opens the file");
        int64_t kept = countInFile(file(), "s:c:4", "丙");
        check(kept == kChoices, std::to_string(kept) + " of " + std::to_string(kChoices) + " kept");
      });
  if (status == kCannotMount) GTEST_SKIP() << "no mount namespace here (needs root)";
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace numberinput::testing
