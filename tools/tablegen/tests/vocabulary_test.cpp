/*
 * Runs the vocabulary code from text rows to merged, converted and blended entries, on small
 * inputs whose sums can be worked out by hand. Rows go through parse, and asMap turns the result
 * into a map for comparison by text. Some tests pad their input with good rows, since parsing
 * tolerates just a small share of malformed ones. The script tests need the OpenCC configurations
 * to be available at run time.
 */
#include "tools/tablegen/vocabulary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "tools/tablegen/input_error.h"
#include "tools/tablegen/script_converter.h"

namespace numberinput::tablegen {
namespace {

Vocabulary parse(const std::string& text) {
  std::istringstream in(text);
  return parseVocabulary(in, "fixture");
}

// A repeated text would overwrite the earlier weight here, and the map sorts by itself, so neither
// the uniqueness nor the order of the entries shows in the result.
std::map<std::string, int64_t> asMap(const Vocabulary& vocabulary) {
  std::map<std::string, int64_t> out;
  for (const auto& entry : vocabulary.entries) out[entry.text] = entry.weight;
  return out;
}

TEST(Vocabulary, ReadsWeightsAndAddsUpRepeats) {
  std::string text = "中國\t107458\n國\t11114\n国\t100\n國\t6\n零\t0\r\n";
  // These 500 rows keep the malformed share under the limit: 4 bad rows of 509, where 1% allows
  // 5.09.
  for (int i = 0; i < 500; ++i) text += "字" + std::to_string(i) + "\t1\n";
  // Four ways to be malformed: no tab, a negative weight, trailing characters after the number,
  // and an empty text.
  text += "沒有權重\n負\t-3\n多\t12x\n\t5\n";
  const Vocabulary vocabulary = parse(text);
  const auto weights = asMap(vocabulary);
  EXPECT_EQ(weights.at("中國"), 107458);
  EXPECT_EQ(weights.at("國"), 11120);
  EXPECT_EQ(weights.at("国"), 100);
  EXPECT_EQ(weights.at("零"), 0);
  EXPECT_EQ(weights.count("負"), 0u);
  EXPECT_EQ(weights.count("多"), 0u);
  EXPECT_EQ(vocabulary.malformed, 4u);
  EXPECT_TRUE(std::is_sorted(vocabulary.entries.begin(), vocabulary.entries.end(),
                             [](const auto& a, const auto& b) { return a.text < b.text; }));
}

TEST(Vocabulary, RejectsFilesThatAreNotVocabularies) {
  EXPECT_THROW(parse(""), InputError);
  // One row is usable, so this fails on the malformed share, 3 of 4. The inputs before and after
  // it fail because no entry is left.
  EXPECT_THROW(parse("中國\t1\nfoo\nbar\nbaz\n"), InputError);
  EXPECT_THROW(parse("bad\xFF\t1\n"), InputError);
  EXPECT_THROW(loadVocabulary("/nonexistent/essay.txt"), InputError);
}

TEST(Vocabulary, ConversionAddsUpEntriesThatBecomeTheSame) {
  Vocabulary source = parse("乾淨\t50\n幹\t7\n干\t3\n乾\t20\n中國\t9\n中国\t1\n");
  const std::map<std::string, std::string> table = {
      {"乾淨", "干净"}, {"幹", "干"}, {"乾", "干"}, {"中國", "中国"}};
  // Texts not in the table pass through unchanged, so 干 (3) meets the converted 幹 (7) and 乾 (20)
  // and the three add up to 30.
  const auto converted = asMap(convertVocabulary(source, [&](const std::string& text) {
    const auto found = table.find(text);
    return found == table.end() ? text : found->second;
  }));
  EXPECT_EQ(converted, (std::map<std::string, int64_t>{{"干净", 50}, {"干", 30}, {"中国", 10}}));
}

TEST(Vocabulary, OpenccSimplifiesTheTraditionalVocabulary) {
  const ScriptConverter t2s("t2s.json");
  // 國 and 国 are separate entries until the conversion, which joins them: 11114 + 100 = 11214.
  const Vocabulary source = parse("中國\t107458\n國\t11114\n国\t100\n發展\t40\n");
  const auto converted =
      asMap(convertVocabulary(source, [&](const std::string& text) { return t2s.convert(text); }));
  EXPECT_EQ(converted,
            (std::map<std::string, int64_t>{{"中国", 107458}, {"国", 11214}, {"发展", 40}}));
  EXPECT_THROW(ScriptConverter("no-such-config.json"), InputError);
}

TEST(Vocabulary, WordListsHaveBlankSeparatedRowsWithAnOptionalTag) {
  std::string text = "中国 129470 ns\n呵呵 119 e\n中国 30\nAT&T 3 nz\n坏行\n负 -2 x\n";
  // Brings the rows to 306, so the 2 malformed ones stay below the 3.06 that 1% allows.
  for (int i = 0; i < 300; ++i) text += "词" + std::to_string(i) + " 3 n\n";
  std::istringstream in(text);
  const Vocabulary list = parseWordList(in, "dict.txt");
  const auto weights = asMap(list);
  EXPECT_EQ(weights.at("中国"), 129500);
  EXPECT_EQ(weights.at("呵呵"), 119);
  EXPECT_EQ(weights.at("AT&T"), 3);
  EXPECT_EQ(weights.count("负"), 0u);
  EXPECT_EQ(list.rows, 306u);
  EXPECT_EQ(list.malformed, 2u);
  // Without a blank the row has no separator, so it counts as malformed and no entry remains.
  std::istringstream tabbed("中国\t1\n");
  EXPECT_THROW(parseWordList(tabbed, "essay.txt"), InputError);
  EXPECT_THROW(loadWordList("/nonexistent/dict.txt"), InputError);
}

TEST(Vocabulary, BlendMixesEachSourcesShareOfItsOwnTotal) {
  // These entries bypass the parser, so they have to be written in byte order of their text, which
  // the merge in blendVocabularies relies on.
  Vocabulary chat;  // total 1000
  chat.entries = {{"中国", 100}, {"呵呵", 900}};
  Vocabulary general;  // total 200
  general.entries = {{"中国", 150}, {"国家", 50}};
  const auto half = asMap(blendVocabularies(chat, general, 0.5));
  // 中国: 0.5 * 0.1 + 0.5 * 0.75; 呵呵: 0.5 * 0.9; 国家: 0.5 * 0.25.
  EXPECT_EQ(half,
            (std::map<std::string, int64_t>{
                {"中国", 425'000'000'000}, {"呵呵", 450'000'000'000}, {"国家", 125'000'000'000}}));
  // 中国 gets 0.3 * 0.1 + 0.7 * 0.75 = 0.555 and 呵呵 0.3 * 0.9 = 0.27, so the general source now
  // decides the order.
  const auto general70 = asMap(blendVocabularies(chat, general, 0.3));
  EXPECT_GT(general70.at("中国"), general70.at("呵呵"));
  // The whole share to one source reproduces its order and drops nothing.
  const auto chatOnly = asMap(blendVocabularies(chat, general, 1));
  EXPECT_EQ(chatOnly.at("国家"), 0);
  EXPECT_GT(chatOnly.at("呵呵"), chatOnly.at("中国"));
  // An empty source takes no share.
  EXPECT_EQ(asMap(blendVocabularies(chat, Vocabulary{}, 0.5)).at("呵呵"), 450'000'000'000);
}

TEST(Vocabulary, TaiwanFormsFromTheStandardTraditionalVocabulary) {
  const auto toTaiwan = ScriptConverter::traditionalToTaiwan();
  const Vocabulary source =
      parse("爲什麼\t50\n為什麼\t5\n這裏\t40\n羣衆\t9\n軟件\t7\n軟體\t1\n中國\t3\n");
  // Both variant characters and vocabulary change here, and entries already in the Taiwan form
  // absorb the others: 50 + 5 for 為什麼, 7 + 1 for 軟體.
  const auto converted = asMap(
      convertVocabulary(source, [&](const std::string& text) { return toTaiwan->convert(text); }));
  EXPECT_EQ(converted, (std::map<std::string, int64_t>{
                           {"為什麼", 55}, {"這裡", 40}, {"群眾", 9}, {"軟體", 8}, {"中國", 3}}));
  // The simplified word list reaches the same forms through s2twp.
  const ScriptConverter s2twp("s2twp.json");
  EXPECT_EQ(s2twp.convert("为什么"), "為什麼");
  EXPECT_EQ(s2twp.convert("这里"), "這裡");
  EXPECT_EQ(s2twp.convert("软件"), "軟體");
}

}  // namespace
}  // namespace numberinput::tablegen
