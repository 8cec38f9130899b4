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

std::map<std::string, int64_t> asMap(const Vocabulary& vocabulary) {
  std::map<std::string, int64_t> out;
  for (const auto& entry : vocabulary.entries) out[entry.text] = entry.weight;
  return out;
}

TEST(Vocabulary, ReadsWeightsAndAddsUpRepeats) {
  std::string text = "中國\t107458\n國\t11114\n国\t100\n國\t6\n零\t0\r\n";
  for (int i = 0; i < 500; ++i) text += "字" + std::to_string(i) + "\t1\n";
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
  EXPECT_THROW(parse("中國\t1\nfoo\nbar\nbaz\n"), InputError);
  EXPECT_THROW(parse("bad\xFF\t1\n"), InputError);
  EXPECT_THROW(loadVocabulary("/nonexistent/essay.txt"), InputError);
}

TEST(Vocabulary, ConversionAddsUpEntriesThatBecomeTheSame) {
  Vocabulary source = parse("乾淨\t50\n幹\t7\n干\t3\n乾\t20\n中國\t9\n中国\t1\n");
  const std::map<std::string, std::string> table = {
      {"乾淨", "干净"}, {"幹", "干"}, {"乾", "干"}, {"中國", "中国"}};
  const auto converted = asMap(convertVocabulary(source, [&](const std::string& text) {
    const auto found = table.find(text);
    return found == table.end() ? text : found->second;
  }));
  EXPECT_EQ(converted, (std::map<std::string, int64_t>{{"干净", 50}, {"干", 30}, {"中国", 10}}));
}

TEST(Vocabulary, OpenccSimplifiesTheTraditionalVocabulary) {
  const ScriptConverter t2s("t2s.json");
  const Vocabulary source = parse("中國\t107458\n國\t11114\n国\t100\n發展\t40\n");
  const auto converted =
      asMap(convertVocabulary(source, [&](const std::string& text) { return t2s.convert(text); }));
  EXPECT_EQ(converted,
            (std::map<std::string, int64_t>{{"中国", 107458}, {"国", 11214}, {"发展", 40}}));
  EXPECT_THROW(ScriptConverter("no-such-config.json"), InputError);
}

}  // namespace
}  // namespace numberinput::tablegen
