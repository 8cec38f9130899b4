#include <gtest/gtest.h>

#include "tests/support/harness.h"

namespace numberinput::testing {
namespace {

using Texts = std::vector<std::string>;

class Lookup : public ::testing::Test {
 protected:
  FixtureTables tables{simplifiedFixture(), traditionalFixture()};

  // An engine with some settings on.
  std::unique_ptr<Engine> engine(std::initializer_list<std::pair<const char*, const char*>> set) {
    auto e = std::make_unique<Engine>();
    for (auto [key, value] : set) e->set(key, value);
    e->restart();
    return e;
  }
};

TEST_F(Lookup, CodeModeWithAndWithoutNumerals) {
  struct Case {
    const char* numerals;
    const char* keys;
    Texts shown;
  } cases[] = {
      {"0", "2512", {"中", "申"}},
      {"0", "0", {"0"}},  // nothing in the table: the digits themselves
      {"1", "0", {"0", "零"}},
      // 五 is also a row of code 5: it stands once, in second place.
      {"1", "5", {"5", "五", "伍", "了"}},
      {"1", "2512", {"2512", "二千五百一十二", "贰仟伍佰壹拾贰", "中", "申"}},
      {"1", "00", {"00", "零"}},
      {"0", "2512.", {"中华人民共和国"}},  // word mode
      {"0", "251251.", {"中国", "中间"}},
      {"0", "251251./", {"251251"}},  // back to characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " numerals " + c.numerals);
    auto e = engine({{"autoChineseDigits", c.numerals}});
    e->type(c.keys);
    EXPECT_EQ(e->shown(), c.shown);
    EXPECT_EQ(e->c().pageNumber(), 0u);
  }
}

TEST_F(Lookup, ScriptSettingChoosesTheTable) {
  auto e = engine({{"switchSimplified", "繁體"}});
  e->type("251251.");
  EXPECT_EQ(e->shown(), Texts{"中國"});

  // A change made in this client's own window is seen at the next lookup.
  struct Combo : ComboBox {
    int tag() const override { return 0; }
    std::string stringValue() const override { return "简体"; }
    void setStringValue(const std::string&) override {}
  } simplified;
  e->c().settingsWindowController()->selectMethod(simplified);
  e->type("<BS>1");
  EXPECT_EQ(e->shown(), (Texts{"中国", "中间"}));
  EXPECT_EQ(e->server.defaults.values["switchSimplified"], "简体");
}

TEST_F(Lookup, AssociationFiltersByLengthAndFlipsWhenOneKeepsNothing) {
  struct Case {
    const char* name;
    const char* keys;
    Texts shown;  // which filter holds: the next character, or longer words
  } cases[] = {
      // After 中 in character mode: two-character words, shown without 中.
      {"characters", "2 ", {"国", "华", "文", "间"}},
      // Longer words after "." while associations show.
      {"words", "2 .", {"华人民共和国"}},
      {"after 人", "3,2", {"民"}},
      // 国 committed in word mode: only two-character words follow, so the list flips to them.
      {"flip to characters", "12. ", {"家", "际"}},
      // The quote is data, not SQL.
      {"apostrophe", "4444. ", {" fine"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = engine({{"autoComplete", "1"}});
    e->type(c.keys);
    EXPECT_EQ(e->shown(), c.shown);
    EXPECT_TRUE(e->server.panel().visible);
    EXPECT_EQ(e->client.markedText, "");  // associations: nothing marked
    EXPECT_TRUE(e->c().isComposing());
  }
}

TEST_F(Lookup, AssociationEndsWhenNothingContinuesTheCommit) {
  for (const char* keys : {"2,2", "2512. "}) {  // 和; a word nothing continues
    SCOPED_TRACE(keys);
    auto e = engine({{"autoComplete", "1"}});
    e->type(keys);
    EXPECT_EQ(e->client.inserted.size(), 1u);
    EXPECT_FALSE(e->c().isComposing());
    EXPECT_FALSE(e->server.panel().visible);
    // The next key goes to the application again, and a code is one of characters.
    EXPECT_FALSE(e->type("a").front());
    e->type("2");
    EXPECT_EQ(e->shown(), (Texts{"中", "和"}));
  }
}

TEST_F(Lookup, CommittedTextThatLooksLikeSqlChangesNothing) {
  auto e = engine({{"autoComplete", "1"}});
  // A quote in the committed text is bound as a value, never spliced into the statement: its
  // continuation is found as for any text.
  e->type("4444. ");
  EXPECT_EQ(e->client.inserted, Texts{"it's"});
  EXPECT_EQ(e->shown(), Texts{" fine"});
  e->type(" ");
  EXPECT_EQ(e->client.inserted, (Texts{"it's", " fine"}));
  EXPECT_FALSE(e->c().isComposing());  // no word begins with it
}

}  // namespace
}  // namespace numberinput::testing
