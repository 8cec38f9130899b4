// The Hong Kong edition from a miniature of the Debian inputs: rime-essay writes OpenCC's
// standard forms (說 裏), Hong Kong writes 説 裏 and Taiwan 說 裡; written Cantonese comes from
// rime-cantonese's essay and word list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tablegen/cantonese_vocabulary.h"
#include "tools/tablegen/edition.h"
#include "tools/tablegen/input_error.h"
#include "tools/tablegen/tests/bzip2_text.h"
#include "tools/tablegen/tests/edition_inputs.h"
#include "tools/tablegen/tests/scratch_folder.h"

namespace numberinput::tablegen {
namespace {

namespace fs = std::filesystem;

class HongKongTest : public InScratchFolder {
 protected:
  void SetUp() override {
    InScratchFolder::SetUp();
    if (HasFatalFailure()) return;
    // 説 and 說 share a code, as they do in the stroke data; 裏 and 裡 do not.
    writeFile(dir_ / "stroke.dict.yaml",
              "---\nname: stroke\n...\n"
              "説\tnhhhsz\n說\tnhhhsz\n話\tnhhhpz\n裏\tnhszhh\n裡\tnzsnsz\n這\tnhhhsn\n"
              "中\tszhs\n國\tszhszh\n唔\tszhhsz\n該\tnhhhps\n佢\tpshz\n哋\tszhnzs\n");
    writeFile(dir_ / "essay.txt",
              "說\t500\n話\t300\n說話\t200\n裏\t300\n這裏\t40\n中\t900\n國\t600\n中國\t400\n");
    writeFile(dir_ / "dict.txt", "中国 5000 ns\n说话 100 v\n");
    writeFile(dir_ / "essay-cantonese.txt",
              "唔該\t300\n唔\t900\n該\t200\n佢\t2000000\n哋\t1000000\n說\t100\n中國\t5\n");
    writeFile(dir_ / "words.dict.yaml",
              "# Rime dictionary\n---\nname: words\n...\n\n佢哋\tkeoi5 dei6\n唔該\tm4 goi1\n");
    writeFile(dir_ / "Unihan_IRGSources.txt.bz2",
              compress("U+8AAC\tkIRG_HSource\tHB1-BBA1\nU+88CF\tkIRG_HSource\tHB1-B8CC\n"
                       "U+4E2D\tkIRG_HSource\tHB1-A4A4\nU+8AAC\tkIRG_GSource\tG0-1\n"));
    sources_ = sourcesIn(dir_);
    sources_.cantoneseVocabulary = (dir_ / "essay-cantonese.txt").string();
    sources_.cantoneseWords = (dir_ / "words.dict.yaml").string();
    settings_.minGeneralWeight = 0;
    settings_.edition = Edition::kHongKong;
  }

  Sources sources_;
  Settings settings_;
};

TEST_F(HongKongTest, WritesHongKongFormsAndKeepsTaiwansTypeableBelowThem) {
  const EditionTables tables = buildEdition(sources_, settings_);
  // Words in Hong Kong's forms only, from both written-Chinese sources.
  EXPECT_NE(rowOf(tables.words, "説話"), nullptr);
  EXPECT_EQ(rowOf(tables.words, "說話"), nullptr);
  EXPECT_NE(rowOf(tables.words, "這裏"), nullptr);
  EXPECT_EQ(rowOf(tables.words, "這裡"), nullptr);
  EXPECT_NE(rowOf(tables.words, "中國"), nullptr);
  // On their shared full code the Hong Kong form comes first, the standard one after it.
  EXPECT_EQ(under(tables.characters, 411125), (std::vector<std::string>{"説", "說"}));
  // Taiwan's 裡, which no source has, stays typeable, lighter than 裏.
  const Row* hongKong = rowOf(tables.characters, "裏");
  const Row* taiwan = rowOf(tables.characters, "裡");
  ASSERT_TRUE(hongKong && taiwan);
  EXPECT_LT(taiwan->wt, hongKong->wt);
  EXPECT_GT(taiwan->wt, 0) << "ranked as the form it stands for, not left at the end";
  EXPECT_NE(tables.report.find("hongkong edition"), std::string::npos);
  EXPECT_NE(tables.report.find("kIRG_HSource"), std::string::npos) << tables.report;
  EXPECT_NE(tables.report.find("rime-cantonese"), std::string::npos) << tables.report;
}

TEST_F(HongKongTest, WrittenCantoneseIsBlendedByItsShare) {
  const EditionTables tables = buildEdition(sources_, settings_);
  const Row* thanks = rowOf(tables.words, "唔該");
  const Row* they = rowOf(tables.words, "佢哋");  // from the word list alone
  ASSERT_TRUE(thanks && they);
  EXPECT_GT(thanks->pd, 0);
  EXPECT_GT(they->pd, 0);
  settings_.cantoneseShare = 0;
  const EditionTables without = buildEdition(sources_, settings_);
  ASSERT_NE(rowOf(without.words, "唔該"), nullptr);
  EXPECT_EQ(rowOf(without.words, "唔該")->pd, 0);
  EXPECT_GT(rowOf(without.words, "中國")->pd, rowOf(tables.words, "中國")->pd);
}

TEST_F(HongKongTest, OtherEditionsNeverReadTheCantoneseSources) {
  Sources elsewhere = sources_;
  elsewhere.cantoneseVocabulary = (dir_ / "nowhere.txt").string();
  elsewhere.cantoneseWords = (dir_ / "nowhere.yaml").string();
  EXPECT_THROW(buildEdition(elsewhere, settings_), InputError);
  // The Taiwan edition needs only its own inputs.
  writeFile(dir_ / "Unihan_OtherMappings.txt.bz2", compress("U+8AAA\tkBigFive\tBBA1\n"));
  Settings taiwan = settings_;
  taiwan.edition = Edition::kTraditional;
  const EditionTables tables = buildEdition(elsewhere, taiwan);
  EXPECT_NE(rowOf(tables.words, "說話"), nullptr);
  EXPECT_EQ(rowOf(tables.words, "唔該"), nullptr);
}

TEST(CantoneseVocabulary, WordListWordsTheEssayLacksGetAWeightFromTheirCharacters) {
  std::istringstream list(
      "# comment\n---\nname: x\n...\n佢哋\tkeoi5 dei6\n唔該\tm4 goi1\n\t\n冇冇\tmou5\n𠮶\tgo2\n");
  const Vocabulary words = parseRimeWords(list, "list");
  EXPECT_EQ(words.entries.size(), 4u);
  EXPECT_EQ(words.malformed, 1u);  // the row without a word

  Vocabulary essay;
  essay.entries = {{"佢", 500000}, {"冇", 100},  {"哋", 300000},
                   {"唔該", 900},  {"好似", 10}, {"就係", 30}};
  std::sort(essay.entries.begin(), essay.entries.end(),
            [](const auto& a, const auto& b) { return a.text < b.text; });
  const Vocabulary merged = mergeCantoneseWords(essay, words);
  auto weight = [&](const std::string& text) -> int64_t {
    for (const auto& e : merged.entries) {
      if (e.text == text) return e.weight;
    }
    return -1;
  };
  EXPECT_EQ(weight("唔該"), 900);   // the essay's own weight stands
  EXPECT_EQ(weight("佢哋"), 3000);  // a hundredth of 哋, its rarer character
  EXPECT_EQ(weight("冇冇"), 30);    // the median word weight, at least
  EXPECT_EQ(weight("𠮶"), -1);      // single characters come from the essay only
  EXPECT_TRUE(std::is_sorted(merged.entries.begin(), merged.entries.end(),
                             [](const auto& a, const auto& b) { return a.text < b.text; }));

  std::istringstream headerOnly("---\nname: x\n");
  EXPECT_THROW(parseRimeWords(headerOnly, "list"), InputError);
}

}  // namespace
}  // namespace numberinput::tablegen
