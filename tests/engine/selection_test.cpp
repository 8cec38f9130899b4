/*
 * Types key scripts into an engine that runs on small fixture tables, then compares what reached
 * the client, the panel and the speech record. Space takes the first entry, "," makes the next
 * digit pick by number, and a click names an entry counted from 1. Tests that change settings call
 * restart() before typing. Most cases get a new Engine, so no composition or earlier commit
 * carries over.
 */
#include <gtest/gtest.h>

#include "tests/support/harness.h"

namespace numberinput::testing {
namespace {

using Texts = std::vector<std::string>;

class Selection : public ::testing::Test {
 protected:
  // Built anew for each test and destroyed after the engines, which are locals of the test body.
  FixtureTables tables{simplifiedFixture(), traditionalFixture()};
};

TEST_F(Selection, EveryCommitPathWithReadAloud) {
  struct Case {
    const char* keys;
    Texts inserted;
    Texts spoken;
  } cases[] = {
      {"2 ", {"中"}, {"中"}},
      {"2,2", {"和"}, {"和"}},
      {"2<Click:2>", {"和"}, {"和"}},
      {"25<Return>", {"25"}, {}},  // the digits are committed but not read
      {"3 ", {"行"}, {"行"}},      // what follows "{" is never committed nor read
      {"2<Click:5>", {}, {}},      // no such entry
      {"2,9", {}, {}},
  };
  // Code 2 lists two entries, 中 and 和, so "2,2" commits 和 while "2,9" and "2<Click:5>" commit and
  // speak nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Engine e;
    e.set("autoRead", "1");
    e.restart();
    e.type(c.keys);
    EXPECT_EQ(e.client.inserted, c.inserted);
    Texts spoken;
    // Cancels are not filtered out here, so one recorded during a commit would make the list too
    // long and fail the comparison.
    for (const Utterance& u : e.server.spoken) {
      spoken.push_back(u.text);
      EXPECT_EQ(u.language, "zh-CN");
      EXPECT_FLOAT_EQ(u.rate, 0.5f);
    }
    EXPECT_EQ(spoken, c.spoken);
  }
}

TEST(SelectionOfBraces, ACandidateThatBeginsWithABraceCommitsAsItStandsAndEndsTheComposition) {
  Edition simplified = simplifiedFixture();
  // The weights 10, 9 and 8 fix the order that "7 ", "7,2" and "7,3" rely on. The rows must be
  // added before FixtureTables is built from the edition. The empty text still counts as a commit:
  // one empty string is inserted.
  simplified.characters.push_back({7, "{", 10});
  simplified.characters.push_back({7, "{x}y", 9});
  simplified.characters.push_back({7, "", 8});
  FixtureTables tables(simplified, traditionalFixture());
  struct Case {
    const char* keys;
    Texts inserted;
  } cases[] = {
      {"7 ", {"{"}},
      {"7,2", {"{x}y"}},
      {"7,3", {""}},
  };
  for (const char* associations : {"0", "1"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.keys) + " associations " + associations);
      Engine e;
      e.set("autoComplete", associations);
      e.restart();
      e.type(c.keys);
      EXPECT_EQ(e.client.inserted, c.inserted);
      // Nothing is left shown, and the next code is typed and committed as usual.
      EXPECT_FALSE(e.c().isComposing());
      EXPECT_FALSE(e.server.panel().visible);
      e.type("2");
      EXPECT_EQ(e.shown(), (Texts{"中", "和"}));
      e.type(",2");
      // back() is used because the commit of the case itself is still first in the list.
      EXPECT_EQ(e.client.inserted.back(), "和");
    }
  }
}

// Read-aloud speaks the edition's language: Cantonese for Hong Kong, else Mandarin.
TEST_F(Selection, ReadAloudLanguageFollowsTheEdition) {
  const std::pair<const char*, const char*> cases[] = {
      {"简体", "zh-CN"}, {"繁體", "zh-CN"}, {"香港繁體", "yue-HK"}};
  for (const auto& [script, language] : cases) {
    SCOPED_TRACE(script);
    Engine e;
    e.set("autoRead", "1");
    e.set("switchSimplified", script);
    e.restart();
    e.type("1 ");
    // Stops the test here when nothing was spoken, since the next line reads element 0.
    ASSERT_EQ(e.server.spoken.size(), 1u);
    EXPECT_EQ(e.server.spoken[0].language, language);
  }
}

TEST_F(Selection, ReadAloudOffSpeaksNothing) {
  Engine e;
  e.type("2 2,2");
  EXPECT_EQ(e.client.inserted, (Texts{"中", "和"}));
  EXPECT_TRUE(e.server.spoken.empty());
}

TEST_F(Selection, AClickOnAShortenedEntryCommitsTheFullText) {
  Engine e;
  e.set("switchHorizontal", "横排");
  e.restart();
  e.type("2512.");
  // The label is cut to three characters and dots, so the commit has to come from the stored
  // candidate, not from what is shown.
  ASSERT_EQ(e.shown(), Texts{"中华人..."});
  e.type("<Click:1>");
  EXPECT_EQ(e.client.inserted, Texts{"中华人民共和国"});
}

TEST_F(Selection, PanelReportsOfEntriesNotShownCommitNothing) {
  LogCapture log;
  Engine e;
  // A late click after the composition ended, or one past the entries of the page.
  e.type("<Click:1>");
  e.type("2<Click:3>");
  EXPECT_TRUE(e.client.inserted.empty());
  EXPECT_TRUE(log.containsText("ignored"));
  // The ignored click leaves the composition of "2" alive, which lets the next click still pick
  // from its list.
  EXPECT_EQ(e.client.markedText, "2");
  // An entry on the page is committed.
  e.type("<Click:2>");
  EXPECT_EQ(e.client.inserted, Texts{"和"});
}

TEST_F(Selection, CommitFromAssociationsEndsComposition) {
  Engine e;
  e.set("autoComplete", "1");
  e.restart();
  e.type("2 ");
  ASSERT_EQ(e.shown(), (Texts{"国", "华", "文", "间"}));
  // A pick from the associations brings no further associations, so the second commit closes the
  // panel.
  e.type(",3");
  EXPECT_EQ(e.client.inserted, (Texts{"中", "文"}));
  EXPECT_FALSE(e.c().isComposing());
  EXPECT_FALSE(e.server.panel().visible);
}

TEST_F(Selection, WithoutAssociationsEveryCommitEndsComposition) {
  Engine e;
  e.type("251251. ");
  EXPECT_EQ(e.client.inserted, Texts{"中国"});
  EXPECT_FALSE(e.c().isComposing());
  EXPECT_EQ(e.client.markedText, "");
  e.type("2");  // the next code is one of characters again
  EXPECT_EQ(e.shown(), (Texts{"中", "和"}));
}

}  // namespace
}  // namespace numberinput::testing
