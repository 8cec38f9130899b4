// Chinese punctuation ("中文标点"): idle punctuation keys type their Chinese forms; while a code
// or a list shows, the keys keep their roles, except that associations give way to a sentence's
// punctuation.
#include <gtest/gtest.h>

#include "tests/support/harness.h"

namespace numberinput::testing {
namespace {

using Texts = std::vector<std::string>;

class Punctuation : public ::testing::Test {
 protected:
  FixtureTables tables{simplifiedFixture(), traditionalFixture()};

  std::unique_ptr<Engine> engine(bool punctuation, bool associations = false) {
    auto e = std::make_unique<Engine>();
    e->set("chinesePunctuation", punctuation ? "1" : "0");
    e->set("autoComplete", associations ? "1" : "0");
    e->restart();
    return e;
  }
};

TEST_F(Punctuation, EveryKeyIdle) {
  const std::pair<const char*, const char*> forms[] = {
      {",", "，"},  {".", "。"}, {"?", "？"}, {"!", "！"}, {":", "："},    {";", "；"},
      {"(", "（"},  {")", "）"}, {"[", "【"}, {"]", "】"}, {"<lt>", "《"}, {">", "》"},
      {"\\", "、"}, {"^", "……"}, {"_", "——"}, {"~", "～"}, {"$", "￥"},
  };
  for (auto [key, chinese] : forms) {
    SCOPED_TRACE(key);
    auto on = engine(true);
    EXPECT_EQ(on->type(key), std::vector<bool>{true});
    EXPECT_EQ(on->client.inserted, Texts{chinese});
    EXPECT_FALSE(on->c().isComposing());
    auto off = engine(false);  // off: the key goes to the application as before
    EXPECT_EQ(off->type(key), std::vector<bool>{false});
    EXPECT_TRUE(off->client.inserted.empty());
  }
  // Keys without a Chinese form are still the application's.
  auto on = engine(true);
  EXPECT_EQ(on->type("a=-/@"), (std::vector<bool>{false, false, false, false, false}));
}

TEST_F(Punctuation, QuotesAlternatePerField) {
  auto e = engine(true);
  e->type("\"\"'\"'\"");
  EXPECT_EQ(e->client.inserted, (Texts{"“", "”", "‘", "“", "’", "”"}));
  e->type("\"");
  e->restart();  // another field starts with an opening quote
  e->client.inserted.clear();
  e->type("\"'");
  EXPECT_EQ(e->client.inserted, (Texts{"“", "‘"}));
}

TEST_F(Punctuation, TraditionalEditionsWriteCornerBrackets) {
  struct Case {
    const char* script;
    Texts quotes;
  } cases[] = {
      {"简体", {"“", "‘", "’", "”"}},
      {"繁體", {"「", "『", "』", "」"}},
      {"香港繁體", {"「", "『", "』", "」"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    auto e = std::make_unique<Engine>();
    e->set("chinesePunctuation", "1");
    e->set("switchSimplified", c.script);
    e->restart();
    e->type("\"''\"");
    EXPECT_EQ(e->client.inserted, c.quotes);
  }
}

TEST_F(Punctuation, WhileComposingAndWithAssociations) {
  struct Case {
    const char* keys;
    bool associations;
    Texts inserted;
    const char* marked;
    uint64_t selectState;
    bool composing;
  } cases[] = {
      // A code or a code's list: the keys keep their roles.
      {"25,", false, {}, "25", 1, true},
      {"25?", false, {}, "25", 0, true},   // swallowed, as every other key
      {"25,.", false, {}, "25", 1, true},  // words
      {"2,1", false, {"中"}, "", 0, false},
      {"2 .", false, {"中", "。"}, "", 0, false},  // after a commit: idle again
      // Only associations show: a sentence can end at once.
      {"2 .", true, {"中", "。"}, "", 0, false},
      {"2 ?", true, {"中", "？"}, "", 0, false},
      {"2 \"", true, {"中", "“"}, "", 0, false},
      {"2 ,", true, {"中"}, "", 1, true},          // "," still picks by number...
      {"2 ,2", true, {"中", "华"}, "", 0, false},  // ...as before
      {"2 ,,", true, {"中", "，"}, "", 0, false},  // ...and typed again it is ，
      {"2,1,", true, {"中", "，"}, "", 0, false},  // after a pick made with ","
      {"2,1.", true, {"中", "。"}, "", 0, false},
      {"2 =", true, {"中"}, "", 0, true},  // paging keeps its role
      {"2 /", true, {"中"}, "", 0, true},
      {"2 2", true, {"中"}, "2", 0, true},  // a digit starts a code as before
      // Direct mode: never converted.
      {"<Shift>,.", false, {}, "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + (c.associations ? " with associations" : ""));
    auto e = engine(true, c.associations);
    e->type(c.keys);
    EXPECT_EQ(e->client.inserted, c.inserted);
    EXPECT_EQ(e->client.markedText, c.marked);
    EXPECT_EQ(e->c().isComposing(), c.composing);
    if (!c.composing) {
      EXPECT_FALSE(e->server.panel().visible);
    }
    EXPECT_EQ(e->digitPicks(), c.selectState == 1);
    if (e->server.directInput()) e->c().toggleDirectMode();
  }
}

TEST_F(Punctuation, OffLeavesAssociationsAsTheyWere) {
  auto e = engine(false, true);
  e->type("2 .");
  EXPECT_EQ(e->client.inserted, Texts{"中"});
  EXPECT_EQ(e->shown(), Texts{"华人民共和国"});
  e->type("<BS>,");
  EXPECT_EQ(e->client.inserted, Texts{"中"});  // idle "," is the application's again
}

}  // namespace
}  // namespace numberinput::testing
