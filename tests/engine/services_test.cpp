// The services a host owns (learned store, word list, caches, sync) belong to that host alone:
// two hosts in one process learn and read their words apart, and each host's end writes its
// own choices and leaves the other running.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "tests/support/learned_file_support.h"

namespace numberinput::testing {
namespace {

using Texts = std::vector<std::string>;

class TwoHosts : public ::testing::Test {
 protected:
  TwoHosts() {
    std::filesystem::create_directories(folder(homeA));
    std::filesystem::create_directories(folder(homeB));
    // Only A's user has a word of their own.
    std::ofstream(folder(homeA) / "words.txt") << "鲁镇\t5555\n";
  }
  static std::filesystem::path folder(const TempDir& home) { return home.path() / "numberinput"; }
  static std::string learnedFile(const TempDir& home) {
    return (folder(home) / "learned.db").string();
  }
  // A host of that user, learning, once its word list was read.
  static std::unique_ptr<Engine> host(const TempDir& home) {
    auto e = std::make_unique<Engine>(ServicePaths::in(folder(home).string()));
    e->set("learning", "1");
    e->restart();
    e->services.words.waitIdle();
    return e;
  }
  // The first page of a code, then the composition dropped.
  static Texts firstPage(Engine& e, const std::string& keys) {
    e.type(keys);
    Texts shown = e.shown();
    e.type("<Esc>");
    e.c().resetEnteredText();
    return shown;
  }

  TempDir homeA;
  TempDir homeB;
  FixtureTables tables{simplifiedFixture(), traditionalFixture()};
};

TEST_F(TwoHosts, EachLearnsAndReadsItsOwnWords) {
  auto a = host(homeA);
  auto b = host(homeB);
  EXPECT_EQ(firstPage(*a, "5555.").front(), "鲁镇");
  EXPECT_NE(firstPage(*b, "5555.").front(), "鲁镇");

  a->type("4,3");  // 丙, the third of code 4
  EXPECT_EQ(firstPage(*a, "4").front(), "丙");
  EXPECT_EQ(firstPage(*b, "4").front(), "甲");  // the tables' order: B learned nothing
  b->type("4,4");                               // 丁
  EXPECT_EQ(firstPage(*b, "4").front(), "丁");
  EXPECT_EQ(firstPage(*a, "4").front(), "丙");
}

TEST_F(TwoHosts, AHostsEndWritesItsOwnChoicesAndLeavesTheOtherRunning) {
  auto a = host(homeA);
  auto b = host(homeB);
  a->type("4,3");
  b->type("4,4");
  ASSERT_EQ(journals(learnedFile(homeA)).size(), 1u);
  a.reset();
  // A's choice is in A's file, and the journal that held it is gone with A.
  EXPECT_EQ(countInFile(learnedFile(homeA), "s:c:4", "丙"), 1);
  EXPECT_EQ(countInFile(learnedFile(homeA), "s:c:4", "丁"), 0);
  EXPECT_TRUE(journals(learnedFile(homeA)).empty());
  // B lives on: its journal stays, and it goes on learning.
  EXPECT_EQ(journals(learnedFile(homeB)).size(), 1u);
  b->type("4,5");  // 戊
  EXPECT_EQ(firstPage(*b, "4"), (Texts{"戊", "丁", "甲", "乙", "丙", "己", "庚", "辛", "壬"}));
  b.reset();
  EXPECT_EQ(countInFile(learnedFile(homeB), "s:c:4", "丁"), 1);
  EXPECT_EQ(countInFile(learnedFile(homeB), "s:c:4", "戊"), 1);
  EXPECT_EQ(countInFile(learnedFile(homeB), "s:c:4", "丙"), 0);
  EXPECT_TRUE(journals(learnedFile(homeB)).empty());

  // A host started again reads what the one before it wrote.
  auto again = host(homeA);
  again->services.learned.waitOpen();
  EXPECT_EQ(firstPage(*again, "4").front(), "丙");
}

}  // namespace
}  // namespace numberinput::testing
