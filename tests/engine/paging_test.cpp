#include <gtest/gtest.h>

#include "tests/support/harness.h"

namespace numberinput::testing {
namespace {

std::vector<std::string> repeat(const std::string& text, size_t count) {
  return std::vector<std::string>(count, text);
}

std::vector<size_t> pageSizes(const std::vector<Page>& pages) {
  std::vector<size_t> sizes;
  for (const Page& page : pages) sizes.push_back(page.size());
  return sizes;
}

struct PagingCase {
  const char* name;
  const char* orientation;
  std::vector<std::string> list;
  std::vector<size_t> sizes;
};

std::vector<std::string> withLeading(std::vector<std::string> head, std::vector<std::string> tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST(Paging, CutsListsByOrientationAndWidthBudget) {
  const PagingCase cases[] = {
      {"vertical, 20 characters", "竖排", repeat("中", 20), {9, 9, 2}},
      {"vertical ignores width", "竖排", repeat("中华人民共和国", 10), {9, 1}},
      {"horizontal, one-character candidates", "横排", repeat("中", 20), {9, 9, 2}},
      // The list's first candidate counts half; a seventh two-character one would make 14.
      {"horizontal, two-character candidates", "横排", repeat("中国", 20), {7, 6, 6, 1}},
      // Widths 2, 7, 12, 13: the fifth (14) opens page 2.
      {"horizontal, numerals in front",
       "横排",
       withLeading({"123", "一百二十三", "壹佰贰拾叁"}, repeat("中", 10)),
       {4, 9}},
      {"horizontal, long words only", "横排", repeat("中华人民共和国", 5), {2, 2, 1}},
      // Any orientation other than vertical pages by width.
      {"unknown orientation pages like horizontal", "斜排", repeat("中国", 8), {7, 1}},
      {"empty list", "竖排", {}, {}},
  };
  for (const PagingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    e.set("switchHorizontal", c.orientation);
    e.restart();
    std::vector<Page> pages = e.c().dividePage(c.list);
    EXPECT_EQ(pageSizes(pages), c.sizes);
    EXPECT_EQ(e.c().maxPage(), c.sizes.size());
    // Pages keep every candidate, in order.
    std::vector<std::string> joined;
    for (const Page& page : pages) joined.insert(joined.end(), page.begin(), page.end());
    EXPECT_EQ(joined, c.list);
  }
}

class PanelDisplay : public ::testing::Test {
 protected:
  FixtureTables tables{simplifiedFixture(), traditionalFixture()};
};

TEST_F(PanelDisplay, HorizontalPanelShortensLongWordsButNeverTheDigits) {
  Engine e;
  e.set("switchHorizontal", "横排");
  e.set("autoChineseDigits", "1");
  e.restart();
  EXPECT_EQ(e.server.panel().panelType, CandidatePanel::kHorizontal);
  e.type("2512.");
  // 2512 in word mode: digits, numerals (seven characters: shortened too), then the word.
  EXPECT_EQ(e.shown(), (std::vector<std::string>{"2512", "二千五...", "贰仟伍..."}));
  e.type("=");
  EXPECT_EQ(e.shown(), (std::vector<std::string>{"中华人..."}));
  // The page itself keeps the full text.
  EXPECT_EQ(e.c().candidates()[1][0], "中华人民共和国");
  // A long code of digits is numeric and stays whole.
  EXPECT_EQ(e.c().shownPage().size(), 1u);
}

TEST_F(PanelDisplay, VerticalPanelShowsLongWordsWhole) {
  Engine e;
  EXPECT_EQ(e.server.panel().panelType, CandidatePanel::kVertical);
  e.type("2512.");
  EXPECT_EQ(e.shown(), (std::vector<std::string>{"中华人民共和国"}));
  EXPECT_TRUE(e.server.panel().visible);
  EXPECT_EQ(e.server.panel().locationHint, CandidatePanel::kBelowInsertionPoint);
}

TEST_F(PanelDisplay, ShorteningKeepsCharactersOutsideTheBmpWhole) {
  Engine e;
  e.set("switchHorizontal", "横排");
  e.restart();
  e.type("5555.");
  // Two units each: three units would cut the second character in half, so it is left out.
  EXPECT_EQ(e.shown(), (std::vector<std::string>{"𠀀..."}));
  e.type(" ");
  EXPECT_EQ(e.client.inserted, (std::vector<std::string>{"𠀀𠀁𠀂𠀃"}));
}

TEST_F(PanelDisplay, PageKeysStopAtTheEndsAndStillRedraw) {
  Engine e;
  e.type("4");
  ASSERT_EQ(e.c().maxPage(), 3u);
  struct Step {
    const char* key;
    uint64_t page;
    const char* first;
  } steps[] = {{"-", 0, "甲"}, {"=", 1, "癸"}, {"=", 2, "申"}, {"=", 2, "申"},
               {"-", 1, "癸"}, {"-", 0, "甲"}, {"-", 0, "甲"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key);
    int shows = e.server.panel().showCount;
    EXPECT_TRUE(e.type(step.key).front());
    EXPECT_EQ(e.c().pageNumber(), step.page);
    EXPECT_EQ(e.shown().front(), step.first);
    EXPECT_EQ(e.server.panel().showCount, shows + 1);
  }
  // Space commits the first entry of the page shown.
  e.type("==");
  e.type(" ");
  EXPECT_EQ(e.client.inserted, (std::vector<std::string>{"申"}));
}

// Where a page stands, as far as the pages built so far tell: whether another follows costs at
// most one entry more, and the count is known only once the last page is built.
TEST(Paging, KnowsWhetherAPageFollowsWithoutBuildingTheRest) {
  struct Case {
    const char* name;
    size_t entries;
    size_t shown;    // the page built
    bool hasNext;    // after it
    uint64_t known;  // page count known then
    uint64_t total;  // every page built
  };
  const Case cases[] = {
      {"one full page", 9, 0, false, 1, 1},
      {"one entry more than a page", 10, 0, true, 0, 2},
      {"the last page of two", 10, 1, false, 2, 2},
      {"the first of three", 20, 0, true, 0, 3},
      {"the middle of three", 20, 1, true, 0, 3},
      {"no entries", 0, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CandidatePages pages;
    pages.start(true, 9);
    pages.setRest(repeat("中", c.entries));
    pages.page(c.shown);
    EXPECT_EQ(pages.hasPageAfter(c.shown), c.hasNext);
    EXPECT_EQ(pages.knownPageCount(), c.known);
    EXPECT_EQ(pages.pageCount(), c.total);
    EXPECT_EQ(pages.knownPageCount(), c.total);
  }
  // The placeholder before the first lookup: one empty page, none to follow.
  CandidatePages placeholder;
  placeholder.setPlaceholder();
  EXPECT_FALSE(placeholder.hasPageAfter(0));
}

// The panel is told with each page where it stands, from what the engine built to show it.
TEST_F(PanelDisplay, PanelIsToldWhereThePageStands) {
  Engine e;
  e.type("4");  // twenty entries: three pages
  struct Step {
    const char* key;
    PagePosition position;
  } steps[] = {
      {"", {0, false, true, 0}},  {"=", {1, true, true, 0}},
      {"=", {2, true, false, 3}},  // the last page built: the count is known
      {"-", {1, true, true, 3}},  {"-", {0, false, true, 3}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key);
    e.type(step.key);
    EXPECT_EQ(e.server.panel().position, step.position);
    EXPECT_EQ(e.server.panel().position.page, e.c().pageNumber());
  }
  // A new list starts unknown again.
  e.type("<BS>2");
  EXPECT_EQ(e.server.panel().position, (PagePosition{0, false, false, 1}));
}

}  // namespace
}  // namespace numberinput::testing
