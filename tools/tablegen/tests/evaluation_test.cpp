#include "tools/tablegen/evaluation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/tablegen/form_share.h"
#include "tools/tablegen/table_writer.h"

namespace numberinput::tablegen {
namespace {

namespace fs = std::filesystem;

// Each tag becomes one space, which keeps the text on both sides apart: the four tags of the first
// case give its four spaces. A comment leaves nothing, a script or style element leaves a single
// space for its tags and content together, and an unknown entity or a bare ampersand stays as
// written.
TEST(Evaluation, MarkupIsStrippedToItsProse) {
  struct Case {
    const char* html;
    const char* text;
  } cases[] = {
      {"<p class=\"x\">中<b>文</b></p>", " 中 文  "},
      {"前<!-- 注释 -->后", "前后"},
      {"<script type=\"t\">var 字 = '<b>';</script>字", " 字"},
      {"<STYLE>p { content: '样'; }</STYLE>式", " 式"},
      {"&lt;&amp;&gt; &#20013;&#x6587; &bogus; &", "<&> 中文 &bogus; &"},
      {"<p unterminated", " "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stripMarkup(c.html), c.text) << c.html;
  }
}

TEST(Evaluation, HanCharactersCoverEveryIdeographBlock) {
  // Three of these values exceed 0xFFFF, so a 16-bit character type anywhere on the way would lose
  // them.
  for (char32_t cp : {0x4E00, 0x9FA5, 0x3400, 0x20000, 0x2A700, 0x30000, 0xF900}) {
    EXPECT_TRUE(isHanCharacter(cp)) << std::hex << static_cast<uint32_t>(cp);
  }
  for (char32_t cp : {0x3002, 0xFF0C, 0x41, 0x3105, 0x2E80}) {
    EXPECT_FALSE(isHanCharacter(cp)) << std::hex << static_cast<uint32_t>(cp);
  }
}

TEST(Evaluation, CheapestSequenceCountsDigitsPagesAndTheCommitKey) {
  std::vector<CodeCandidates> codes = {
      // Under "1": 一 first (1 + Space), 十 second (1 + "," + digit).
      {"1", {"一", "十", "a", "b", "c", "d", "e", "f", "g", "二", "h"}},
      // 二 is 10th under "1" (page 2, first: 1 + "=" + Space = 3) and first under "11" (3).
      {"11", {"二"}},
      // 十 is also first under "12", as cheap as second under "1": Space wins the tie.
      {"12", {"十"}},
      // h is 11th under "1": 1 + "=" + "," + digit.
      {"123456", {"z"}},
  };
  const auto costs = cheapestKeys(codes);
  struct Case {
    const char* character;
    size_t keys;
    bool bySpace;
  } cases[] = {{"一", 2, true}, {"十", 3, true}, {"二", 3, true},
               {"h", 4, false}, {"b", 3, false}, {"z", 7, true}};
  for (const auto& c : cases) {
    // A missing character has to end the test here, because at() would throw on it below.
    ASSERT_TRUE(costs.count(c.character)) << c.character;
    EXPECT_EQ(costs.at(c.character).keys, c.keys) << c.character;
    EXPECT_EQ(costs.at(c.character).bySpace, c.bySpace) << c.character;
  }
}

TEST(Evaluation, TextCountsOnlyHanCharactersAndListsTheUnreachable) {
  const std::unordered_map<std::string, KeyCost> costs = {{"中", {5, true}}, {"文", {4, false}}};
  // Latin letters, punctuation and a stray byte are not counted; 𠀀 (outside the BMP) and 字 are
  // Han characters the table lacks.
  const auto e = evaluateText(costs, "中文 abc，中\xFF字𠀀字");
  EXPECT_EQ(e.characters, 6u);
  EXPECT_EQ(e.reachable, 3u);
  EXPECT_EQ(e.keys, 14u);
  EXPECT_EQ(e.bySpace, 2u);
  // The divisor is the 3 reachable characters, not all 6; the keys are 5 + 4 + 5 for 中, 文 and 中.
  EXPECT_DOUBLE_EQ(e.keysPerCharacter(), 14.0 / 3.0);
  EXPECT_EQ(e.unreachable, (std::map<std::string, size_t>{{"字", 2}, {"𠀀", 1}}));
  const std::string line = formatEvaluation("t", e);
  EXPECT_NE(line.find("not reachable: 字×2 𠀀"), std::string::npos) << line;
}

TEST(Evaluation, TableIsReadInTheOrderTheEngineShows) {
  std::string pattern = (fs::temp_directory_path() / "tablegen-eval-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const std::string table = (dir / "t.db").string();
  writeCodeTables(table, {{1, "一", 9}, {1, "十", 5}, {12, "十", 5}}, {{111, "一二", 3}});
  const auto codes = loadCharacterCandidates(table);
  // The word row under 111 must not show up among the character codes.
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(codes[0].code, "1");
  EXPECT_EQ(codes[0].candidates, (std::vector<std::string>{"一", "十"}));
  EXPECT_EQ(codes[1].code, "12");

  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is loaded.
  std::ofstream(dir / "junk.db") << "not a database at all";
  EXPECT_THROW(loadCharacterCandidates((dir / "junk.db").string()), std::runtime_error);
  EXPECT_THROW(loadCharacterCandidates((dir / "missing.db").string()), std::runtime_error);
  fs::remove_all(dir);
}

// The forms' share counts each occurrence in the text, on page 1 when any code's first nine
// show it.
TEST(Evaluation, FormShareCountsTheFormsOccurrencesOnAFirstPage) {
  std::vector<CodeCandidates> codes = {
      {"4", {"一", "二", "三", "四", "五", "六", "七", "八", "九", "説"}},
      {"41", {"裏"}},
  };
  const auto firstPage = firstPageCharacters(codes);
  EXPECT_TRUE(firstPage.count("裏"));
  EXPECT_FALSE(firstPage.count("説"));  // tenth of its only code
  const FormShare share = measureForms("説裏裏一説x", {"説", "裏"}, firstPage);
  EXPECT_EQ(share.occurrences, 4u);
  EXPECT_EQ(share.onFirstPage, 2u);
  EXPECT_NE(formatFormShare("forms", share).find("on page 1 2 = 50.0%"), std::string::npos);
  EXPECT_EQ(measureForms("\xFF", {"説"}, firstPage).occurrences, 0u);  // not UTF-8: nothing
}

}  // namespace
}  // namespace numberinput::tablegen
