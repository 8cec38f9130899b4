#include "tools/tablegen/drawn_first_pages.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/tablegen/edition.h"
#include "tools/tablegen/font_coverage.h"
#include "tools/tablegen/input_error.h"

namespace numberinput::tablegen {
namespace {

// One code's rows in storage order, PD counting down to 1.
std::vector<Row> code(int64_t srm, const std::vector<std::string>& characters) {
  std::vector<Row> rows;
  for (size_t i = 0; i < characters.size(); ++i) {
    rows.push_back({srm, characters[i], static_cast<int64_t>(characters.size() - i), 7});
  }
  return rows;
}

std::map<int64_t, std::vector<std::string>> listed(const std::vector<Row>& rows) {
  std::map<int64_t, std::vector<std::string>> out;
  for (size_t i = 0; i < rows.size(); ++i) {
    const bool last = i + 1 == rows.size() || rows[i + 1].srm != rows[i].srm;
    EXPECT_EQ(rows[i].pd, (last ? 0 : rows[i + 1].pd) + 1) << rows[i].srm;
    EXPECT_EQ(rows[i].wt, 7);
    out[rows[i].srm].push_back(rows[i].hz);
  }
  return out;
}

// "x" stands for a character the font cannot draw; pages of three.
TEST(DrawnFirstPages, UndrawnCharactersLeaveTheFirstPageOfShortCodesOnly) {
  const std::set<std::string> undrawn = {"x1", "x2", "x3"};
  auto drawn = [&](const std::string& c) { return !undrawn.count(c); };
  // x1's own code is 2512; every other code only begins the characters it lists.
  auto fullCode = [](const std::string& c, const std::string& code) {
    return c == "x1" && code == "2512";
  };
  struct Case {
    const char* what;
    int64_t srm;
    std::vector<std::string> before, after;
  } cases[] = {
      {"too few others: characters of longer codes fill the page",
       1,
       {"x3", "e"},
       {"e", "f", "g", "x3"}},
      {"beyond the first page: unchanged", 12, {"g", "f", "h", "x3"}, {"g", "f", "h", "x3"}},
      {"moved right after the first page, in order",
       25,
       {"a", "x1", "b", "x2", "c", "d"},
       {"a", "b", "c", "x1", "x2", "d"}},
      {"already beyond the first page: unchanged",
       251,
       {"a", "b", "c", "x1"},
       {"a", "b", "c", "x1"}},
      {"nothing drawn continues the code: its own character stays",
       2512,
       {"x1", "a", "x2", "b"},
       {"a", "b", "x1", "x2"}},
      {"nothing drawn continues the code: one it only begins leaves it", 533, {"x2", "a"}, {"a"}},
      {"a code of five digits keeps its order", 25121, {"x1", "a", "b"}, {"x1", "a", "b"}},
  };
  std::vector<Row> rows;
  for (const Case& c : cases) {
    std::vector<Row> more = code(c.srm, c.before);
    rows.insert(rows.end(), more.begin(), more.end());
  }
  const FirstPageMoves moves = keepUndrawnOffFirstPages(rows, drawn, fullCode, 3, 4);
  const auto after = listed(rows);
  for (const Case& c : cases) EXPECT_EQ(after.at(c.srm), c.after) << c.what;
  // 1: x3 moved; 25: x1; 2512: x1 and x2 were on the first page with two others to take it,
  // so x2 moved and x1 is left; 533: x2 left out.
  EXPECT_EQ(moves.codes, 4u);
  EXPECT_EQ(moves.characters, 4u);
  EXPECT_EQ(moves.dropped, 1u);
  EXPECT_EQ(moves.left, 1u);
}

// The Chinese font of Debian's desktop tasks, read from its file: it draws 中 and not 𠮝.
TEST(FontCoverage, ReadsEveryFaceOfTheFontFile) {
  const FontCoverage noto = FontCoverage::fromFiles(Sources{}.firstPageFonts);
  EXPECT_TRUE(noto.draws("中"));
  EXPECT_TRUE(noto.draws("國"));
  EXPECT_FALSE(noto.draws("\U00020B9D"));  // 𠮝
  EXPECT_FALSE(noto.draws("中国"));        // one character at a time
  EXPECT_GT(noto.size(), 30000u);
  EXPECT_THROW(FontCoverage::fromFiles({"/nonexistent/font.ttf"}), InputError);
}

}  // namespace
}  // namespace numberinput::tablegen
