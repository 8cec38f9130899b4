// The watch on the files other programs write (the defaults file, the word list): each way a
// program changes a file is seen, once, and only for that file.
#include "frontends/desktop/file_watch.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace numberinput::desktop {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& text) {
  std::ofstream(path) << text;
}

// As our writers do it: a new file beside, renamed over the old one.
void replace(const fs::path& path, const std::string& text) {
  write(path.string() + ".new", text);
  fs::rename(path.string() + ".new", path);
}

// Waits for the watch's descriptor to be readable (events are queued by the kernel at once),
// then takes the changes.
std::vector<bool> changesOf(FileWatch& watch) {
  pollfd ready{watch.descriptor(), POLLIN, 0};
  ::poll(&ready, 1, 2000);
  return watch.takeChanges();
}

struct Case {
  const char* name;
  // Makes the folders and files before the watch starts; the watched files are a/defaults and
  // b/words.txt below the folder.
  std::function<void(const fs::path&)> before;
  std::function<void(const fs::path&)> change;
  std::vector<bool> changed;
};

TEST(FileWatch, EveryWayOfWritingAFileIsSeenForThatFileAlone) {
  auto both = [](const fs::path& root) {
    fs::create_directories(root / "a");
    fs::create_directories(root / "b");
    write(root / "a/defaults", "x=1\n");
    write(root / "b/words.txt", "中国\n");
  };
  const std::vector<Case> cases = {
      {"written in place",
       both,
       [](const fs::path& r) { write(r / "a/defaults", "x=2\n"); },
       {true, false}},
      {"replaced by a rename",
       both,
       [](const fs::path& r) { replace(r / "b/words.txt", "鲁镇\n"); },
       {false, true}},
      {"removed", both, [](const fs::path& r) { fs::remove(r / "a/defaults"); }, {true, false}},
      {"another file of the folder",
       both,
       [](const fs::path& r) { write(r / "a/other", "y\n"); },
       {false, false}},
      {"made later, folders and all",
       [](const fs::path&) {},
       [](const fs::path& r) {
         fs::create_directories(r / "b");
         write(r / "b/words.txt", "中国\n");
       },
       {false, true}},
      {"a symlink's target written",
       [](const fs::path& r) {
         fs::create_directories(r / "a");
         fs::create_directories(r / "elsewhere");
         write(r / "elsewhere/defaults", "x=1\n");
         fs::create_symlink(r / "elsewhere/defaults", r / "a/defaults");
       },
       [](const fs::path& r) { write(r / "elsewhere/defaults", "x=2\n"); },
       {true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    c.before(dir.path());
    FileWatch watch({(dir.path() / "a/defaults").string(), (dir.path() / "b/words.txt").string()});
    ASSERT_GE(watch.descriptor(), 0);
    EXPECT_EQ(watch.takeChanges(), (std::vector<bool>{false, false}));
    c.change(dir.path());
    std::vector<bool> seen = changesOf(watch);
    // A folder made first is seen before the file in it: the next change is the file's.
    if (seen != c.changed) seen = changesOf(watch);
    EXPECT_EQ(seen, c.changed);
    EXPECT_EQ(watch.takeChanges(), (std::vector<bool>{false, false}));  // once
  }
}

// The watch follows the file after it was replaced: the next write is seen too.
TEST(FileWatch, KeepsWatchingAFileAfterItWasReplaced) {
  testing::TempDir dir;
  fs::create_directories(dir.path() / "a");
  const fs::path file = dir.path() / "a/defaults";
  write(file, "x=1\n");
  FileWatch watch({file.string(), (dir.path() / "b/words.txt").string()});
  for (int round = 0; round < 3; ++round) {
    replace(file, "x=" + std::to_string(round) + "\n");
    EXPECT_EQ(changesOf(watch), (std::vector<bool>{true, false})) << round;
    write(file, "y=" + std::to_string(round) + "\n");
    EXPECT_EQ(changesOf(watch), (std::vector<bool>{true, false})) << round;
  }
}

}  // namespace
}  // namespace numberinput::desktop
