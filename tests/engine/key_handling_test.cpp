#include <gtest/gtest.h>

#include "tests/support/harness.h"

namespace numberinput::testing {
namespace {

using Texts = std::vector<std::string>;

struct KeyCase {
  const char* state;  // the composition state the setup leads to
  const char* setup;  // key script played first
  const char* key;    // the key under test (one step)
  bool consumed;
  const char* marked;
  Texts inserted;  // every commit, setup included
  bool panelVisible;
  Texts shown;  // checked when the panel is visible
  uint64_t selectState;
};

// Fixture: code 2 → 中 和, 25 → 中, 251 → 中; after committing 中 the associations are
// 国 华 文 间 (most frequent word first).
const KeyCase kStateTable[] = {
    // Idle: only a digit is ours.
    {"Idle", "", "2", true, "2", {}, true, {"中", "和"}, 0},
    {"Idle", "", "<BS>", false, "", {}, false, {}, 0},
    {"Idle", "", "<Return>", false, "", {}, false, {}, 0},
    {"Idle", "", " ", false, "", {}, false, {}, 0},
    {"Idle", "", "=", false, "", {}, false, {}, 0},
    {"Idle", "", "-", false, "", {}, false, {}, 0},
    {"Idle", "", "/", false, "", {}, false, {}, 0},
    {"Idle", "", ".", false, "", {}, false, {}, 0},
    {"Idle", "", ",", false, "", {}, false, {}, 0},
    {"Idle", "", "a", false, "", {}, false, {}, 0},
    {"Idle", "", "<Up>", false, "", {}, false, {}, 0},         // no text: not a digit
    {"Idle", "", "２", true, "2", {}, true, {"中", "和"}, 0},  // full-width digit
    {"Idle", "", "٢", true, "2", {}, true, {"中", "和"}, 0},   // Arabic-Indic digit
    // Coding.
    {"Coding", "25", "1", true, "251", {}, true, {"中"}, 0},
    {"Coding", "25", "<BS>", true, "2", {}, true, {"中", "和"}, 0},
    {"Coding", "2", "<BS>", true, "", {}, false, {}, 0},
    {"Coding", "25", "<Return>", true, "", {"25"}, false, {}, 0},
    {"Coding", "25", " ", true, "", {"中"}, false, {}, 0},
    {"Coding", "25", "=", true, "25", {}, true, {"中"}, 0},
    {"Coding", "25", "-", true, "25", {}, true, {"中"}, 0},
    {"Coding", "25", ".", true, "25", {}, true, {"25"}, 0},  // no word has code 25
    {"Coding", "25.", "/", true, "25", {}, true, {"中"}, 0},
    {"Coding", "25", ",", true, "25", {}, true, {"中"}, 1},
    {"Coding", "25", "a", true, "25", {}, true, {"中"}, 0},
    {"Coding", "25", "<Esc>", true, "25", {}, true, {"中"}, 0},
    {"Coding", "25", "<Up>", true, "25", {}, true, {"中"}, 0},
    {"Coding", "2", "５", true, "25", {}, true, {"中"}, 0},
    {"Coding", "251251.", "3", true, "251251", {}, true, {"中国", "中间"}, 0},  // 7th digit
    // Associating: a commit of 中 with associations on.
    {"Associating", "2 ", "2", true, "2", {"中"}, true, {"中", "和"}, 0},
    {"Associating", "2 ", "<BS>", true, "", {"中"}, false, {}, 0},
    {"Associating", "2 ", "<Return>", true, "", {"中"}, false, {}, 0},
    {"Associating", "2 ", " ", true, "", {"中", "国"}, false, {}, 0},
    {"Associating", "2 ", "=", true, "", {"中"}, true, {"国", "华", "文", "间"}, 0},
    {"Associating", "2 ", ".", true, "", {"中"}, true, {"华人民共和国"}, 0},
    {"Associating", "2 ", ",", true, "", {"中"}, true, {"国", "华", "文", "间"}, 1},
    {"Associating", "2 ", "a", true, "", {"中"}, true, {"国", "华", "文", "间"}, 0},
    // Selecting.
    {"Selecting", "2,", "2", true, "", {"和"}, false, {}, 0},
    {"Selecting", "2,", "0", true, "2", {}, true, {"中", "和"}, 1},
    {"Selecting", "2,", "9", true, "2", {}, true, {"中", "和"}, 1},
    {"Selecting", "2,", "<BS>", true, "2", {}, true, {"中", "和"}, 1},
    {"Selecting", "2,", "<Return>", true, "2", {}, true, {"中", "和"}, 1},
    {"Selecting", "2,", " ", true, "", {"中"}, false, {}, 0},
    {"Selecting", "2,", "=", true, "2", {}, true, {"中", "和"}, 1},
    {"Selecting", "2,", ".", true, "2", {}, true, {"2"}, 1},
    {"Selecting", "2,", ",", true, "2", {}, true, {"中", "和"}, 1},
    {"Selecting", "2,", "a", true, "2", {}, true, {"中", "和"}, 1},
    {"Selecting", "2 ,", "2", true, "", {"中", "华"}, false, {}, 0},  // from associations
};

class KeyHandling : public ::testing::Test {
 protected:
  FixtureTables tables{simplifiedFixture(), traditionalFixture()};
};

TEST_F(KeyHandling, StateTable) {
  for (const KeyCase& c : kStateTable) {
    SCOPED_TRACE(std::string(c.state) + " [" + c.setup + "] then [" + c.key + "]");
    Engine e;
    if (std::string(c.state) == "Associating" || std::string(c.setup) == "2 ,") {
      e.set("autoComplete", "1");
      e.restart();
    }
    e.type(c.setup);
    std::vector<bool> consumed = e.type(c.key);
    ASSERT_EQ(consumed.size(), 1u);
    EXPECT_EQ(consumed[0], c.consumed);
    EXPECT_EQ(e.client.markedText, c.marked);
    EXPECT_EQ(e.c().enteredText(), c.marked);
    EXPECT_EQ(e.client.inserted, c.inserted);
    EXPECT_EQ(e.server.panel().visible, c.panelVisible);
    if (c.panelVisible) {
      EXPECT_EQ(e.shown(), c.shown);
    }
    EXPECT_EQ(e.digitPicks(), c.selectState == 1);
  }
}

// Backspace and Esc close the association list in every state it can be in, commit nothing,
// and the next digit starts a code instead of picking an association.
TEST_F(KeyHandling, BackspaceAndEscCloseTheAssociationList) {
  struct Case {
    const char* setup;
    Texts insertedBefore;
  };
  const Case cases[] = {
      {"2 ", {"中"}},     // associations after Space
      {"2,1", {"中"}},    // after a pick with ",": the selecting state stays
      {"2 ,", {"中"}},    // "," typed while associations show
      {"2 =", {"中"}},    // paged
      {"2 .", {"中"}},    // word continuations
      {"2 .,", {"中"}},   // word continuations, selecting
      {"2 =-,", {"中"}},  // paged back, selecting
  };
  for (const Case& c : cases) {
    for (const char* key : {"<BS>", "<Esc>"}) {
      SCOPED_TRACE(std::string("[") + c.setup + "] then " + key);
      Engine e;
      e.set("autoComplete", "1");
      e.restart();
      e.type(c.setup);
      // Associations show: a composition with nothing marked.
      ASSERT_TRUE(e.c().isComposing());
      ASSERT_EQ(e.client.markedText, "");
      ASSERT_EQ(e.client.inserted, c.insertedBefore);
      EXPECT_EQ(e.type(key), std::vector<bool>{true});
      EXPECT_EQ(e.client.inserted, c.insertedBefore);
      EXPECT_FALSE(e.c().isComposing());
      EXPECT_FALSE(e.server.panel().visible);
      EXPECT_EQ(e.client.markedText, "");
      // The next digit starts a new code.
      e.type("2");
      EXPECT_EQ(e.client.inserted, c.insertedBefore);
      EXPECT_EQ(e.client.markedText, "2");
      EXPECT_EQ(e.shown(), (Texts{"中", "和"}));
    }
  }
}

TEST_F(KeyHandling, EscStillDoesNothingWhileACodeIsTypedAndReturnStillWaitsAfterAPick) {
  Engine e;
  e.set("autoComplete", "1");
  e.restart();
  e.type("25<Esc>");
  EXPECT_EQ(e.client.markedText, "25");
  e.type("<BS><BS>2,1<Return>");
  EXPECT_EQ(e.client.inserted, (Texts{"中"}));
  // Still selecting, from the associations of 中.
  EXPECT_EQ(e.shown(), (Texts{"国", "华", "文", "间"}));
  EXPECT_TRUE(e.digitPicks());
  EXPECT_EQ(e.client.inserted, (Texts{"中", "国"}));
}

TEST_F(KeyHandling, MarkedTextSelectsTheWholeCodeAndReplacesThePreviousMarkedRange) {
  Engine e;
  e.type("25");
  EXPECT_EQ(e.client.selectionRange, (Range{0, 2}));
  EXPECT_EQ(e.client.replacementRange, (Range{0, 1}));  // the "2" marked before
  e.type("<Return>");
  EXPECT_EQ(e.client.insertReplacementRanges.back(), Range{});  // replaces the marked text
}

TEST_F(KeyHandling, KeyReleasesAndIdleKeysGoToTheApplication) {
  LogCapture log;
  Engine e;
  KeyEvent release{KeyEvent::kKeyUp, "2", KeyEvent::kOther};
  EXPECT_FALSE(e.key(release));
  EXPECT_TRUE(log.contains("END NO"));
  EXPECT_FALSE(e.type("a").front());
  EXPECT_TRUE(log.contains("NO1"));
  EXPECT_TRUE(log.contains("handleEvent"));
  EXPECT_EQ(e.client.markedText, "");
}

TEST_F(KeyHandling, ActivationStartsAfreshWithThePanelOfTheCurrentOrientation) {
  Engine e;
  e.type("25,");
  EXPECT_EQ(e.server.synthesizersCreated, 1);
  e.set("switchHorizontal", "横排");  // written by some other client's window
  e.c().deactivateServer(e.client);
  EXPECT_TRUE(e.server.panel().destroyed);
  EXPECT_EQ(e.server.speechAlive, 0);
  e.c().activateServer(e.client);
  EXPECT_EQ(e.c().enteredText(), "");
  EXPECT_EQ(e.c().candidates(), (std::vector<Page>{{""}}));
  EXPECT_EQ(e.server.synthesizersCreated, 2);
  // This controller's store read the defaults when it was created, so the panel stays vertical
  // until a new controller reads the changed setting.
  EXPECT_EQ(e.server.panel().panelType, CandidatePanel::kVertical);
  EXPECT_FALSE(e.digitPicks());  // "," was left behind with the old panel
  EXPECT_EQ(e.client.markedText, "1");
  e.restart();
  EXPECT_EQ(e.server.panel().panelType, CandidatePanel::kHorizontal);
}

TEST_F(KeyHandling, ACodeTypedWhileInactiveDoesNotStayAsMarkedText) {
  Engine e;
  e.c().deactivateServer(e.client);
  e.type("25");
  EXPECT_EQ(e.client.markedText, "25");
  e.c().activateServer(e.client);
  EXPECT_EQ(e.c().enteredText(), "");
  EXPECT_EQ(e.client.markedText, "");
}

TEST_F(KeyHandling, SeveralDigitsInOneEventStopAtSixAsciiDigits) {
  Engine e;
  KeyEvent paste{KeyEvent::kKeyDown, "2512５１２", KeyEvent::kOther};
  EXPECT_TRUE(e.key(paste));
  EXPECT_EQ(e.c().enteredText(), "251251");
}

}  // namespace
}  // namespace numberinput::testing
