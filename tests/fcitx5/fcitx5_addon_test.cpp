// The numberinput addon inside a Fcitx5 instance of the test process, with Fcitx5's own test
// modules: contexts of the test frontend, keys through the framework, what the user would see
// read from the contexts' input panels.
#include <fcitx-utils/keysym.h>
#include <fcitx/action.h>
#include <fcitx/inputpanel.h>
#include <fcitx/statusarea.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/fcitx5/code_tables.h"
#include "tests/fcitx5/test_instance.h"

namespace numberinput::fcitx5_testing {
namespace {

TEST(Fcitx5Addon, CodeShowsAsPreeditWithTheFirstPage) {
  TestInstance fcitx;
  TestContext& context = fcitx.open("editor", fcitx::CapabilityFlag::Preedit);
  EXPECT_EQ(context.type("2512"), std::vector<bool>(4, true));
  EXPECT_EQ(context.preedit(), "2512");
  std::vector<std::string> rows = characterRows(2512);
  rows.resize(std::min<size_t>(rows.size(), 9));
  EXPECT_EQ(context.candidates(), rows);
  context.type(" ");
  EXPECT_EQ(context.commits, std::vector<std::string>{"中"});
}

}  // namespace
}  // namespace numberinput::fcitx5_testing
