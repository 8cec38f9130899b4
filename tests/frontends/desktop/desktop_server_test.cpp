// The desktop engines' process-wide server owns the services its contexts use: another server
// in the same process (an addon started again) has its own, and a server's end writes what it
// learned and ends its sync.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontends/desktop/desktop_server.h"
#include "tests/support/harness.h"
#include "tests/support/learned_file_support.h"

namespace numberinput::desktop {
namespace {

using testing::TempDir;
using Texts = std::vector<std::string>;

std::unique_ptr<DesktopServer> serverIn(const TempDir& home) {
  return std::make_unique<DesktopServer>(std::make_unique<testing::MemoryUserDefaults>(), nullptr,
                                         ServicePaths::in((home.path() / "numberinput").string()));
}

TEST(DesktopServerServices, EachServerHasItsOwnAndItsEndWritesWhatItLearned) {
  TempDir homeA, homeB;
  const std::string fileA = (homeA.path() / "numberinput" / "learned.db").string();
  auto a = serverIn(homeA);
  auto b = serverIn(homeB);
  ASSERT_NE(&a->services(), &b->services());
  EXPECT_EQ(a->services().paths.learnedFile, fileA);

  ASSERT_TRUE(a->services().learned.record("s:c:4", "丙"));
  EXPECT_EQ(a->services().learned.chosen("s:c:4", 10), Texts{"丙"});
  EXPECT_TRUE(b->services().learned.chosen("s:c:4", 10).empty());
  const std::filesystem::path folder = homeA.path() / "Sync";
  std::filesystem::create_directories(folder);
  a->services().sync.configure(folder.string());
  ASSERT_NE(a->services().sync.service(), nullptr);
  EXPECT_EQ(b->services().sync.service(), nullptr);

  a.reset();
  EXPECT_EQ(testing::countInFile(fileA, "s:c:4", "丙"), 1);
  EXPECT_TRUE(testing::journals(fileA).empty());
  // The last sync ran before the end: this installation's snapshot is in the folder.
  EXPECT_FALSE(std::filesystem::is_empty(folder / "numberinput"));
  // The other server is untouched, and a new one reads what the first wrote.
  EXPECT_TRUE(b->services().learned.record("s:c:4", "丁"));
  auto again = serverIn(homeA);
  again->services().learned.waitOpen();
  EXPECT_EQ(again->services().learned.chosen("s:c:4", 10), Texts{"丙"});
}

}  // namespace
}  // namespace numberinput::desktop
