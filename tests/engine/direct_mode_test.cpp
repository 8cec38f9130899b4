// Direct mode: Shift pressed and released alone switches between strokes and keys that go to
// the application untouched.
#include <gtest/gtest.h>

#include "tests/support/harness.h"

namespace numberinput::testing {
namespace {

using Texts = std::vector<std::string>;

class DirectMode : public ::testing::Test {
 protected:
  FixtureTables tables{simplifiedFixture(), traditionalFixture()};
};

TEST_F(DirectMode, ShiftAloneSwitchesShiftChordsDoNot) {
  struct Case {
    const char* script;
    bool direct;        // the mode afterwards
    const char* then;   // a key typed afterwards
    bool thenConsumed;  // whether the engine took it
    Texts inserted;     // everything the engine committed
    const char* marked;
  } cases[] = {
      {"<Shift>", true, "2", false, {}, ""},
      {"<Shift><Shift>", false, "2", true, {}, "2"},
      {"<ShiftDown>A<ShiftUp>", false, "2", true, {}, "2"},  // a capital
      {"<ShiftDown>!<ShiftUp>", false, "2", true, {}, "2"},
      {"<ShiftDown><ShiftDown><ShiftUp>", true, "2", false, {}, ""},  // Shift held (repeats)
      {"<ShiftUp>", false, "2", true, {}, "2"},             // a release whose press we never saw
      {"<ShiftDown>2<ShiftUp>", false, "", true, {}, "2"},  // a digit under Shift is a digit
      // Switching mid-code commits the digits; back in stroke mode the code starts afresh.
      {"25<Shift>", true, ",", false, {"25"}, ""},
      {"25,<Shift>", true, "1", false, {"25"}, ""},
      {"251<Shift><Shift>", false, "2", true, {"251"}, "2"},
      // Direct mode: nothing is ours.
      {"<Shift>", true, ",", false, {}, ""},
      {"<Shift>", true, ".", false, {}, ""},
      {"<Shift>", true, " ", false, {}, ""},
      {"<Shift>", true, "<Return>", false, {}, ""},
      {"<Shift>", true, "<BS>", false, {}, ""},
      {"<Shift>", true, "=", false, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.script + "] then [" + c.then + "]");
    Engine e;
    for (bool consumed : e.type(c.script)) {
      (void)consumed;
    }
    EXPECT_EQ(e.server.directInput(), c.direct);
    EXPECT_EQ(e.c().inputModeLabel(), std::string(c.direct ? "A" : "中"));
    if (*c.then) {
      EXPECT_EQ(e.type(c.then), std::vector<bool>{c.thenConsumed});
    }
    EXPECT_EQ(e.client.inserted, c.inserted);
    EXPECT_EQ(e.client.markedText, c.marked);
    EXPECT_EQ(e.c().isComposing(), std::string(c.marked) != "");
  }
}

TEST_F(DirectMode, ShiftIsConsumedOnlyWhileComposingAndSwitchingClosesAssociations) {
  Engine e;
  e.set("autoComplete", "1");
  e.restart();
  e.type("2 ");
  // Associations show: a composition with nothing marked.
  ASSERT_TRUE(e.c().isComposing());
  ASSERT_EQ(e.client.markedText, "");
  EXPECT_EQ(e.type("<Shift>"), (std::vector<bool>{true, false}));  // pressed while composing
  EXPECT_EQ(e.client.inserted, Texts{"中"});  // nothing more: associations are not text
  EXPECT_FALSE(e.c().isComposing());
  EXPECT_FALSE(e.server.panel().visible);
  EXPECT_EQ(e.type("<Shift>"), (std::vector<bool>{false, false}));  // idle: the application's
}

TEST_F(DirectMode, KeptAcrossControllersAndActivations) {
  Engine e;
  e.type("<Shift>");
  e.c().deactivateServer(e.client);
  e.c().activateServer(e.client);
  EXPECT_STREQ(e.c().inputModeLabel(), "A");
  e.restart();  // another field: a new controller of the same server
  EXPECT_STREQ(e.c().inputModeLabel(), "A");
  EXPECT_EQ(e.type("2"), std::vector<bool>{false});
  e.c().toggleDirectMode();  // as a status-area action does
  EXPECT_EQ(e.type("2"), std::vector<bool>{true});
}

}  // namespace
}  // namespace numberinput::testing
