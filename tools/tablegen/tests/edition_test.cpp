#include "tools/tablegen/edition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/tablegen/input_error.h"
#include "tools/tablegen/tests/bzip2_text.h"
#include "tools/tablegen/tests/edition_inputs.h"
#include "tools/tablegen/tests/scratch_folder.h"

namespace numberinput::tablegen {
namespace {

namespace fs = std::filesystem;

// A miniature of the Debian inputs: the traditional vocabulary has 國 and 国 as separate
// entries, which the simplified edition must merge; it writes 爲 and 裏 where Taiwan writes 為
// and 裡; the chat-like vocabulary ranks 呵呵 above 中國, the general word list the other way.
class EditionTest : public InScratchFolder {
 protected:
  void SetUp() override {
    InScratchFolder::SetUp();
    if (HasFatalFailure()) return;
    writeFile(dir_ / "stroke.dict.yaml",
              "---\nname: stroke\n...\n"
              "中\tszhs\n國\tszhszhhznph\n国\tszhhshnh\n人\tpn\n"
              "爲\tpnnpzzznnnn\n為\tpnnpzznnnn\n为\tnpzn\n們\tpssznhszhsz\n们\tpssnsz\n"
              "什\tpshhs\n么\tpzn\n麼\tnhpshsspzzpnz\n这\tnhpnnzn\n這\tnhhhszhnzn\n"
              "裏\tnhszhhshshpn\n裡\tnzsnszhhshh\n里\tszhhshh\n呵\tszhhszhs\n"
              "貙\tpnnpshszhpnzsh\n");
    writeFile(dir_ / "essay.txt",
              "中\t900\n國\t600\n国\t50\n中國\t400\n人\t700\n爲\t300\n"
              "人們\t80\n中國人\t20\n爲什麼\t50\n這裏\t40\n呵呵\t900\n");
    writeFile(dir_ / "dict.txt", "中国 5000 ns\n为什么 100 r\n这里 80 r\n呵呵 1 e\n人们 300 n\n");
    writeFile(dir_ / "Unihan_OtherMappings.txt.bz2",
              compress("U+4E2D\tkGB0\t5448\nU+56FD\tkGB0\t2590\nU+4EBA\tkGB0\t4043\n"
                       "U+4E2D\tkBigFive\tA4A4\nU+570B\tkBigFive\tB0EA\nU+4EBA\tkBigFive\tA448\n"
                       "U+3447\tkTGH\t2013:6602\n"));
    sources_ = sourcesIn(dir_);
    // The fixture's weights are tiny: keep the whole general list.
    settings_.minGeneralWeight = 0;
  }

  EditionTables build(Edition edition) {
    settings_.edition = edition;
    return buildEdition(sources_, settings_);
  }

  Sources sources_;
  Settings settings_;
};

TEST_F(EditionTest, SimplifiedConvertsAndBlendsBothSources) {
  const EditionTables tables = build(Edition::kSimplified);
  EXPECT_FALSE(rowsOf(tables.characters, "国").empty());
  EXPECT_FALSE(rowsOf(tables.characters, "为").empty());  // not in the Unihan fixture: vocabulary
  // 國 is no simplified character: only under its full code, not under its prefixes.
  ASSERT_EQ(rowsOf(tables.characters, "國").size(), 1u);
  EXPECT_EQ(rowsOf(tables.characters, "國").front()->srm, 251251);
  for (const char* word : {"中国", "人们", "中国人", "为什么", "这里"}) {
    EXPECT_FALSE(rowsOf(tables.words, word).empty()) << word;
  }
  EXPECT_TRUE(rowsOf(tables.words, "中國").empty());
  // The general list lifts 中国 above 呵呵 (same code); rime-essay alone ranks them the other way.
  EXPECT_EQ(under(tables.words, 251251), (std::vector<std::string>{"中国", "呵呵"}));
  settings_.essayShare = 1;
  EXPECT_EQ(under(build(Edition::kSimplified).words, 251251),
            (std::vector<std::string>{"呵呵", "中国"}));
  EXPECT_NE(tables.report.find("simplified edition"), std::string::npos);
  EXPECT_NE(tables.report.find("blend: rime-essay 70%, jieba 30%"), std::string::npos)
      << tables.report;
}

TEST_F(EditionTest, TraditionalWritesTaiwanFormsAndKeepsTheOthersTypeable) {
  const EditionTables tables = build(Edition::kTraditional);
  for (const char* word : {"為什麼", "這裡", "中國", "人們"}) {
    EXPECT_FALSE(rowsOf(tables.words, word).empty()) << word;
  }
  for (const char* word : {"爲什麼", "這裏", "中国"}) {
    EXPECT_TRUE(rowsOf(tables.words, word).empty()) << word;
  }
  // 爲 and 為 share their full code 344355: the Taiwan form first, the other still there.
  EXPECT_EQ(under(tables.characters, 344355), (std::vector<std::string>{"為", "爲"}));
  EXPECT_FALSE(rowsOf(tables.characters, "裡").empty());
  EXPECT_FALSE(rowsOf(tables.characters, "裏").empty());
  EXPECT_NE(tables.report.find("forms that Taiwan's replace"), std::string::npos);
}

TEST_F(EditionTest, EveryCharacterWithAStrokeCodeIsReachableUnderItsFullCode) {
  for (Edition edition : {Edition::kSimplified, Edition::kTraditional}) {
    const EditionTables tables = build(edition);
    // 貙 is in neither the vocabulary nor the Unihan set: its full code only, after the ranked.
    const auto rows = rowsOf(tables.characters, "貙");
    ASSERT_EQ(rows.size(), 1u) << editionName(edition);
    EXPECT_EQ(rows.front()->srm, 344321);
    EXPECT_EQ(under(tables.characters, 344321).back(), "貙");
  }
}

TEST_F(EditionTest, MissingOrCorruptInputIsAnInputError) {
  Settings settings;
  Sources missing = sources_;
  missing.unihanDir = (dir_ / "nowhere").string();
  EXPECT_THROW(buildEdition(missing, settings), InputError);
  missing = sources_;
  missing.generalVocabulary = (dir_ / "nowhere.txt").string();
  EXPECT_THROW(buildEdition(missing, settings), InputError);

  writeFile(dir_ / "Unihan_OtherMappings.txt.bz2", "not bzip2");
  EXPECT_THROW(buildEdition(sources_, settings), InputError);

  // A Unihan file without the edition's fields.
  writeFile(dir_ / "Unihan_OtherMappings.txt.bz2", compress("U+4E2D\tkJis0\t1\n"));
  EXPECT_THROW(buildEdition(sources_, settings), InputError);
}

}  // namespace
}  // namespace numberinput::tablegen
