// The context order in the engine: what was written just before ranks the next list, only with
// the setting on, never in private fields, after numerals and learned entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "store/context_followers.h"
#include "store/context_order.h"
#include "store/learning/learned_store.h"
#include "tests/support/context_rows.h"
#include "tests/support/harness.h"

namespace numberinput::testing {
namespace {

using Texts = std::vector<std::string>;

Edition contextFixture() {
  Edition e;
  e.characters = {{2, "是", 9},  {2, "中", 8},  {2, "上", 7},      {25, "里", 9},     {25, "日", 8},
                  {25, "县", 7}, {25, "回", 6}, {25, "水", 5},     {25, "同", 4},     {25, "电", 3},
                  {25, "明", 2}, {25, "山", 1}, {2512, "中", 9},   {251112, "国", 9}, {34, "的", 9},
                  {34, "个", 8}, {34, "人", 7}, {425112, "间", 9}, {25134, "央", 9}};
  e.words = {{251251, "中间", 900},
             {2513, "中心", 800},
             {251251, "中国", 100},
             {1234, "家人", 500},
             {1234, "国家", 80}};
  return e;
}

// The followers the generator would write for these contexts.
void addContextModel(const std::filesystem::path& file) {
  std::string zhong, zhongguo;
  context::packFollower(zhong, "国", 3, "251112");
  context::packFollower(zhong, "间", 20, "425112");
  context::packFollower(zhong, "央", 30, "25134");
  context::packFollower(zhongguo, "人", 2, "34");
  insertContexts(file, {{"中", zhong}, {"中国", zhongguo}}, true);
}

class ContextOrderEngine : public ::testing::Test {
 protected:
  ContextOrderEngine() {
    writeCodeTable(tables.path() / "QorUsb.db", contextFixture());
    addContextModel(tables.path() / "QorUsb.db");
    writeCodeTable(tables.path() / "Qor_CHT.dat", Edition{});
    openTablesIn(tables.path());
  }
  ~ContextOrderEngine() override { DatabaseManager::getInstance().closeDatabase(); }

  TempDir data;
  TempDir tables;
  // Shared by the engines of a test, as a host's contexts share them: the model read into
  // memory for one serves the next.
  Services services{ServicePaths::in(data.path().string())};
};

const Texts kTablesOrder25 = {"里", "日", "县", "回", "水", "同", "电", "明", "山"};

struct Case {
  const char* name;
  std::vector<std::pair<std::string, std::string>> settings;
  std::function<void(Engine&)> before;  // what the host did first; may be empty
  const char* script;
  Texts shownFirst;  // the shown page begins with these
};

TEST_F(ContextOrderEngine, WhatWasWrittenBeforeRanksTheNextList) {
  const std::pair<std::string, std::string> on{"contextOrder", "1"};
  const Case cases[] = {
      {"OffTheTablesOrderStands", {}, {}, "2512 25", kTablesOrder25},
      {"OnTheCharacterThatFollowsComesFirst",
       {on},
       {},
       "2512 25",
       {"国", "央", "里", "日", "县", "回", "水", "同", "电"}},
      {"OnWithoutContext", {on}, {}, "25", kTablesOrder25},
      {"TheFirstStrokeAlready", {on}, {}, "2512 2", {"国", "央", "是", "中", "上"}},
      {"AKeyForTheApplicationDropsIt", {on}, {}, "2512 a25", kTablesOrder25},
      {"PunctuationDropsIt", {on, {"chinesePunctuation", "1"}}, {}, "2512 .25", kTablesOrder25},
      {"TwoCharactersOfContext", {on}, {}, "2512 251112 34", {"人", "的", "个"}},
      {"OneCharacterTheTablesDoNotKnow", {on}, {}, "251112 34", {"的", "个", "人"}},
      // 中 is fourth under 2512, after the digits and their two numerals.
      {"NumeralsStayFirst",
       {on, {"autoChineseDigits", "1"}},
       {},
       "2512,425",
       {"25", "二十五", "贰拾伍", "国", "央", "里"}},
      {"APrivateFieldKeepsNoContext",
       {on},
       [](Engine& e) { e.c().setPrivateField(true); },
       "2512 25",
       kTablesOrder25},
      {"FocusChangeDropsIt",
       {on},
       [](Engine& e) {
         e.type("2512 ");
         e.c().deactivateServer(e.client);
         e.c().activateServer(e.client);
       },
       "25",
       kTablesOrder25},
      {"TheTextBeforeTheCursor",
       {on},
       [](Engine& e) { e.c().setTextBeforeCursor("我在中"); },
       "25",
       {"国", "央", "里"}},
      {"TextBeforeTheCursorEndingInPunctuation",
       {on},
       [](Engine& e) { e.c().setTextBeforeCursor("中。"); },
       "25",
       kTablesOrder25},
      {"AssociationsOff", {{"autoComplete", "1"}}, {}, "2512 ", {"间", "心", "国"}},
      {"Associations", {on, {"autoComplete", "1"}}, {}, "2512 ", {"国", "间", "心"}},
      {"WordsOff", {}, {}, "2512 1234.", {"家人", "国家"}},
      {"Words", {on}, {}, "2512 1234.", {"国家", "家人"}},
  };
  // The first keys after the tables opened ask the table; then the model is in memory.
  for (const char* pass : {"from the table", "from memory"}) {
    SCOPED_TRACE(pass);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Engine e(services);
      for (const auto& [key, value] : c.settings) e.set(key, value);
      e.restart();
      if (c.before) c.before(e);
      e.type(c.script);
      const Texts shown = e.shown();
      ASSERT_GE(shown.size(), c.shownFirst.size());
      EXPECT_EQ(Texts(shown.begin(), shown.begin() + static_cast<long>(c.shownFirst.size())),
                c.shownFirst);
    }
    services.followers.waitIdle();
    DatabaseManager& manager = DatabaseManager::getInstance();
    ASSERT_TRUE(services.followers.model(TableEdition::kSimplified, manager.tablePath(true),
                                         manager.generation()));
  }
}

// The model read into memory holds every context of the table, packed as the table has it;
// a table without the context order's rows gives none, and the table is asked as before.
TEST_F(ContextOrderEngine, TheModelInMemoryHoldsEveryContextOfTheTable) {
  context::Followers followers;
  const std::string path = (tables.path() / "QorUsb.db").string();
  EXPECT_FALSE(followers.model(TableEdition::kSimplified, path, 1)) << "being read: not there yet";
  followers.waitIdle();
  std::shared_ptr<const context::FollowersModel> model =
      followers.model(TableEdition::kSimplified, path, 1);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->contexts(), 2u);
  std::string zhong;
  context::packFollower(zhong, "国", 3, "251112");
  context::packFollower(zhong, "间", 20, "425112");
  context::packFollower(zhong, "央", 30, "25134");
  EXPECT_EQ(model->find(context::contextKey("中")), zhong);
  std::string zhongguo;
  context::packFollower(zhongguo, "人", 2, "34");
  EXPECT_EQ(model->find(context::contextKey("中国")), zhongguo);
  EXPECT_EQ(model->find(context::contextKey("国")), "");
  EXPECT_EQ(model->find(-1), "");
  // Another generation of the tables is read again.
  EXPECT_FALSE(followers.model(TableEdition::kSimplified, path, 2));
  followers.waitIdle();
  EXPECT_TRUE(followers.model(TableEdition::kSimplified, path, 2));

  const std::string without = (tables.path() / "Qor_CHT.dat").string();
  EXPECT_FALSE(followers.model(TableEdition::kTaiwan, without, 1));
  followers.waitIdle();
  EXPECT_FALSE(followers.model(TableEdition::kTaiwan, without, 1)) << "no context rows";
  EXPECT_TRUE(followers.model(TableEdition::kSimplified, path, 2))
      << "the other edition keeps its model";
  // The Hong Kong edition has a model of its own, not Taiwan's.
  EXPECT_FALSE(followers.model(TableEdition::kHongKong, path, 2));
  followers.waitIdle();
  EXPECT_TRUE(followers.model(TableEdition::kHongKong, path, 2));
  EXPECT_FALSE(followers.model(TableEdition::kTaiwan, without, 1));
}

// The context is the run of Han characters that ends the text before the cursor, two at most:
// each context here has a follower of code 25 of its own, which then comes first.
TEST_F(ContextOrderEngine, TheContextIsTheLastHanCharactersBeforeTheCursor) {
  std::string zaiZhong, extensionZhong;
  context::packFollower(zaiZhong, "山", 1, "252");
  context::packFollower(extensionZhong, "明", 1, "2511");
  insertContexts(tables.path() / "QorUsb.db", {{"在中", zaiZhong}, {"𠀀中", extensionZhong}});
  openTablesIn(tables.path());
  // First on 25 for the context 在中, 𠀀中, 中, and none.
  const char *zai = "山", *extension = "明", *zhong = "国", *none = "里";
  auto firstOn25 = [](Engine& e, const std::string& before) {
    e.c().setTextBeforeCursor(before);
    e.type("25");
    const std::string first = e.shown().empty() ? "" : e.shown().front();
    e.type("<Esc>");
    e.c().resetEnteredText();
    return first;
  };
  Engine e(services);
  e.set("contextOrder", "1");
  e.restart();
  const std::string longText = std::string(100000, 'x') + "我们在中";
  struct Case {
    std::string text;
    const char* first;
  } cases[] = {{"我们在中", zai}, {"abc中", zhong},    {"中a", none},   {"中\xE4\xB8", none},
               {"中。", none},    {"𠀀中", extension}, {longText, zai}, {"", none}};
  for (const Case& c : cases) {
    EXPECT_EQ(firstOn25(e, c.text), c.first) << c.text.substr(0, 20);
  }
  // Off, nothing is taken.
  Engine off(services);
  EXPECT_EQ(firstOn25(off, "我们在中"), none);
}

TEST_F(ContextOrderEngine, ALearnedEntryStaysFirstWhateverTheContext) {
  Engine e;
  e.set("contextOrder", "1");
  e.set("learning", "1");
  e.restart();
  e.type("25,2");  // 日, learned for 25
  e.type("2512 25");
  const Texts shown = e.shown();
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(Texts(shown.begin(), shown.begin() + 4), (Texts{"日", "国", "央", "里"}));
  // Space commits what is first.
  e.type(" ");
  EXPECT_EQ(e.client.inserted.back(), "日");
}

TEST_F(ContextOrderEngine, SpaceCommitsTheFirstOfTheContextsOrderAndTheContextMovesOn) {
  Engine e;
  e.set("contextOrder", "1");
  e.restart();
  e.type("2512 25 ");
  EXPECT_EQ(e.client.inserted.back(), "国");
  // The context is 中国 now: its follower 人 leads 34.
  e.type("34");
  EXPECT_EQ(e.shown().front(), "人");
}

}  // namespace
}  // namespace numberinput::testing
