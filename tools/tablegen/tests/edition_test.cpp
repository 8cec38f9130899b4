#include "tools/tablegen/edition.h"

#include <bzlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/tablegen/input_error.h"

namespace numberinput::tablegen {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

std::string compress(const std::string& text) {
  std::string out(text.size() + text.size() / 100 + 600, '\0');
  auto length = static_cast<unsigned>(out.size());
  EXPECT_EQ(BZ2_bzBuffToBuffCompress(out.data(), &length, const_cast<char*>(text.data()),
                                     static_cast<unsigned>(text.size()), 9, 0, 0),
            BZ_OK);
  out.resize(length);
  return out;
}

// A miniature of the Debian inputs: the traditional vocabulary has 國 and 国
// as separate entries, which the simplified edition must merge.
class EditionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tablegen-edition-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    writeFile(dir_ / "stroke.dict.yaml",
              "---\nname: stroke\n...\n"
              "中\tszhs\n國\tszhszhhznph\n国\tszhhshnh\n人\tpn\n"
              "爲\tpnnpzzznnnn\n为\tnpzn\n們\tpssznhszhsz\n们\tpssnsz\n");
    writeFile(dir_ / "essay.txt",
              "中\t900\n國\t600\n国\t50\n中國\t400\n人\t700\n爲\t300\n"
              "人們\t80\n中國人\t20\n");
    writeFile(dir_ / "Unihan_OtherMappings.txt.bz2",
              compress("U+4E2D\tkGB0\t5448\nU+56FD\tkGB0\t2590\nU+4EBA\tkGB0\t4043\n"
                       "U+4E2D\tkBigFive\tA4A4\nU+570B\tkBigFive\tB0EA\nU+4EBA\tkBigFive\tA448\n"
                       "U+3447\tkTGH\t2013:6602\n"));
    sources_.strokeDict = (dir_ / "stroke.dict.yaml").string();
    sources_.vocabulary = (dir_ / "essay.txt").string();
    sources_.unihanDir = dir_.string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  static int64_t weightOf(const std::vector<Row>& rows, const std::string& text) {
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.hz == text; });
    return found == rows.end() ? -1 : found->pd;
  }

  fs::path dir_;
  Sources sources_;
};

TEST_F(EditionTest, SimplifiedMergesConvertedWeights) {
  Settings settings;
  settings.edition = Edition::kSimplified;
  const EditionTables tables = buildEdition(sources_, settings);
  EXPECT_EQ(weightOf(tables.characters, "国"), 650);
  EXPECT_EQ(weightOf(tables.characters, "为"),
            300);  // not in the Unihan fixture: from the vocabulary
  EXPECT_EQ(weightOf(tables.characters, "國"), -1);
  EXPECT_EQ(weightOf(tables.words, "中国"), 400);
  EXPECT_EQ(weightOf(tables.words, "人们"), 80);
  EXPECT_EQ(weightOf(tables.words, "中国人"), 20);
  EXPECT_EQ(weightOf(tables.words, "中國"), -1);
  EXPECT_NE(tables.report.find("simplified edition"), std::string::npos);
  // Four single characters in the vocabulary, each alone on its codes' first page.
  const size_t line = tables.report.find("characters, top 3000:");
  ASSERT_NE(line, std::string::npos) << tables.report;
  EXPECT_NE(tables.report.find("page 1: 4/4 = 100.0%", line), std::string::npos) << tables.report;
}

TEST_F(EditionTest, TraditionalKeepsTheVocabularyAsItIs) {
  Settings settings;
  settings.edition = Edition::kTraditional;
  const EditionTables tables = buildEdition(sources_, settings);
  EXPECT_EQ(weightOf(tables.characters, "國"), 600);
  EXPECT_EQ(weightOf(tables.characters, "国"), 50);  // in the vocabulary, so listed too
  EXPECT_EQ(weightOf(tables.characters, "爲"), 300);
  EXPECT_EQ(weightOf(tables.words, "中國"), 400);
  EXPECT_EQ(weightOf(tables.words, "中国"), -1);
}

TEST_F(EditionTest, MissingOrCorruptInputIsAnInputError) {
  Settings settings;
  Sources missing = sources_;
  missing.unihanDir = (dir_ / "nowhere").string();
  EXPECT_THROW(buildEdition(missing, settings), InputError);

  writeFile(dir_ / "Unihan_OtherMappings.txt.bz2", "not bzip2");
  EXPECT_THROW(buildEdition(sources_, settings), InputError);

  // A Unihan file without the edition's fields.
  writeFile(dir_ / "Unihan_OtherMappings.txt.bz2", compress("U+4E2D\tkJis0\t1\n"));
  EXPECT_THROW(buildEdition(sources_, settings), InputError);
}

}  // namespace
}  // namespace numberinput::tablegen
