#include "tools/tablegen/stroke_data.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tools/tablegen/input_error.h"
#include "tools/tablegen/utf8.h"

namespace numberinput::tablegen {
namespace {

StrokeData parse(const std::string& text) {
  std::istringstream in(text);
  return parseStrokeDict(in, "fixture");
}

constexpr size_t kFillerRows = 500;

// Enough good rows (characters unused elsewhere here) that a few bad rows
// stay under the malformed-row threshold.
std::string fillerRows() {
  std::string rows;
  for (char32_t cp = 0x5000; cp < 0x5000 + kFillerRows; ++cp) rows += utf8::encode(cp) + "\thsp\n";
  return rows;
}

TEST(StrokeDict, ReadsRowsAfterTheHeaderAndDropsBadOnes) {
  const StrokeData data = parse(
      "# comment\n"
      "---\n"
      "name: stroke\n"
      "...\n"
      "\n"
      "中\tszhs\n"
      "华\tszhhhshspnhszs\n"  // placeholder in the first block...
      "# a comment between the blocks\n"
      "华\tpspzhs\n"          // ...real code in the second
      "岁\tszhhhshspnhszs\n"  // only the placeholder: no code at all
      "國\tszhszhhznph\n"
      "國\tszhszhhzpnh\n"  // second stroke order kept
      "國\tszhszhhznph\n"  // exact repeat not
      "𠭟\tpznnn6zznzn\n"  // stray digit
      "ab\thsp\n"          // two characters
      "丁\n"               // no strokes
      "丁\ths\textra\n" +
      fillerRows());

  EXPECT_EQ(data.codes.at("中"), std::vector<std::string>{"2512"});
  EXPECT_EQ(data.codes.at("华"), std::vector<std::string>{"323512"});
  EXPECT_EQ(data.codes.at("國"), (std::vector<std::string>{"25125115431", "25125115341"}));
  EXPECT_EQ(data.codes.count("岁"), 0u);
  EXPECT_EQ(data.codes.count("𠭟"), 0u);
  EXPECT_EQ(data.codes.count("ab"), 0u);
  EXPECT_EQ(data.codes.count("丁"), 0u);
  EXPECT_EQ(data.placeholders, 2u);
  EXPECT_EQ(data.malformed, 4u);
  EXPECT_EQ(data.rows, 11u + kFillerRows);
}

TEST(StrokeDict, RejectsFilesThatAreNotStrokeDictionaries) {
  // No end of header.
  EXPECT_THROW(parse("中\tszhs\n"), InputError);
  // Header but no rows.
  EXPECT_THROW(parse("...\n"), InputError);
  // Mostly garbage.
  EXPECT_THROW(parse("...\n中\tszhs\nxx\n\x01\x02\t\xFF\nfoo\tbar\n"), InputError);
  EXPECT_THROW(loadStrokeDict("/nonexistent/stroke.dict.yaml"), InputError);
}

}  // namespace
}  // namespace numberinput::tablegen
