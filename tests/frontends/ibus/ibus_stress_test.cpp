// Twenty input contexts typing seeded random keys into one engine under a private daemon, for
// a bounded number of rounds: no crash, every commit lands in the context that typed it and is
// what that context asked for.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/frontends/ibus/private_daemon.h"
#include "tests/frontends/ibus/test_context.h"

namespace numberinput::ibus_testing {
namespace {

constexpr size_t kContexts = 20;
constexpr int kRounds = 150;

TEST(IbusStress, TwentyContextsTypingRandomKeysKeepTheirOwnCommits) {
  PrivateDaemon::Setup setup;
  setup.componentDirs = {NUMBERINPUT_IBUS_TEST_COMPONENT_DIR};
  setup.resourceDir = NUMBERINPUT_RESOURCE_DIR;
  setup.engineLog = false;
  PrivateDaemon daemon(setup);
  std::string error;
  ASSERT_TRUE(daemon.start(&error)) << error;

  std::vector<std::unique_ptr<TestContext>> contexts;
  for (size_t i = 0; i < kContexts; ++i) {
    contexts.push_back(std::make_unique<TestContext>(daemon.bus(), "stress" + std::to_string(i)));
    ASSERT_TRUE(contexts.back()->valid());
  }
  contexts[0]->focusIn();
  ASSERT_TRUE(contexts[0]->setEngine("numberinput", &error)) << error << daemon.logs();

  std::mt19937 random(20261215);
  std::vector<std::vector<std::string>> expected(kContexts);
  for (int round = 0; round < kRounds; ++round) {
    size_t which = random() % kContexts;
    TestContext& context = *contexts[which];
    context.focusIn();
    // A code of one to six strokes, perhaps words, perhaps a page turn, then a commit.
    std::string code;
    for (size_t n = 1 + random() % 6; n > 0; --n) code += static_cast<char>('1' + random() % 5);
    context.type(code);
    std::string mode = random() % 3 == 0 ? "." : "";
    context.type(mode);
    ASSERT_TRUE(waitFor([&] { return context.preedit.text == code && context.table.visible; }))
        << "round " << round << " code " << code << "\n"
        << daemon.logs();
    if (random() % 4 == 0) context.type("=");
    // The preedit comes before the key's reply, the page from the engine's idle callback, which
    // runs before the engine takes the key's release: both are in once the release is answered.
    // Handle them before reading the table.
    drainEvents();
    size_t commitsBefore = context.commits.size();
    if (random() % 2 == 0) {
      context.key(IBUS_KEY_Return);
      expected[which].push_back(code);
    } else {
      ASSERT_TRUE(waitFor([&] { return !context.table.candidates.empty(); }));
      // Space commits the first entry of the page shown (full text: vertical panel).
      std::string first = context.table.candidates.front();
      context.key(IBUS_KEY_space);
      expected[which].push_back(first);
    }
    ASSERT_TRUE(waitFor([&] { return context.commits.size() == commitsBefore + 1; }))
        << "round " << round << "\n"
        << daemon.logs();
    // Random keys that end nothing: Escape, arrows, a lone ",".
    if (random() % 3 == 0) context.type(",");
    if (random() % 3 == 0) context.key(IBUS_KEY_Escape);
    if (random() % 3 == 0) context.key(IBUS_KEY_Left);
    context.key(IBUS_KEY_BackSpace);  // ends a lone "," state or passes
    context.focusOut();
  }
  drainEvents();
  for (size_t i = 0; i < kContexts; ++i) {
    EXPECT_EQ(contexts[i]->commits, expected[i]) << "context " << i;
  }
  std::vector<pid_t> engines = daemon.children();
  EXPECT_EQ(engines.size(), 1u);
  if (!engines.empty()) {
    EXPECT_TRUE(processAlive(engines[0]));
  }
  if (HasFailure()) std::cerr << daemon.logs();
}

}  // namespace
}  // namespace numberinput::ibus_testing
