// The Hong Kong edition on the generated tables: its forms where Taiwan's twins are, written
// Cantonese in word mode, and the Taiwan edition still what 繁體 opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "store/database_manager.h"
#include "store/packed_list.h"
#include "tests/support/harness.h"
#include "tests/support/real_tables.h"

namespace numberinput::testing {
namespace {

class HongKongEdition : public OnRealTables<> {
 protected:
  void SetUp() override {
    OnRealTables::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(DatabaseManager::getInstance().isHongKongOpen()) << "no Qor_HK.dat";
  }
};

std::vector<std::string> listOf(TableEdition edition, bool words, int64_t code) {
  std::string packed;
  std::vector<std::string> out;
  DatabaseManager::getInstance().packedCandidates(edition, words, code, packed);
  for (size_t at = 0; at < packed.size();) {
    out.emplace_back(lists::next(packed, at));
  }
  return out;
}

// The fewest keys that commit `text` from a first page: a code's digits, then Space for its
// first entry or "," and a digit for another.
std::optional<size_t> fewestKeys(TableEdition edition, const std::string& text) {
  std::optional<size_t> best;
  DatabaseManager::getInstance().forEachRow(
      edition, "SELECT DISTINCT SRM FROM zimb WHERE HZ = ?1", {text},
      [&](const DatabaseManager::RowReader& row) {
        const int64_t code = row.integer(0);
        const auto list = listOf(edition, false, code);
        const auto at = std::find(list.begin(), list.end(), text) - list.begin();
        if (at >= 9) return;
        const size_t keys = std::to_string(code).size() + (at == 0 ? 1 : 2);
        if (!best || keys < *best) best = keys;
      });
  return best;
}

// Types `keys` in the edition the script value chooses and returns what was committed.
std::string commit(const char* script, const std::string& keys) {
  Engine e;
  e.set("switchSimplified", script);
  e.restart();
  e.type(keys);
  std::string all;
  for (const auto& text : e.client.inserted) all += text;
  return all;
}

TEST_F(HongKongEdition, HongKongFormsAreOnTheFirstPageOfTheirCodeAndCostWhatTaiwansDo) {
  struct Case {
    const char* hongKong;
    const char* fullCode;
    const char* taiwan;
  } cases[] = {
      {"説", "411125", "說"}, {"裏", "412511", "裡"}, {"着", "431112", "著"},
      {"羣", "511325", "群"}, {"衞", "332521", "衛"}, {"户", "4513", "戶"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hongKong);
    const auto page = listOf(TableEdition::kHongKong, false, std::stoll(c.fullCode));
    const auto at = std::find(page.begin(), page.end(), c.hongKong) - page.begin();
    EXPECT_LT(at, 9) << "place " << at + 1 << " of " << c.fullCode;
    // And typed so through the engine.
    const std::string pick = at == 0 ? " " : "," + std::to_string(at + 1);
    EXPECT_EQ(commit("香港繁體", c.fullCode + pick), c.hongKong);
    const auto hongKong = fewestKeys(TableEdition::kHongKong, c.hongKong);
    const auto taiwan = fewestKeys(TableEdition::kTaiwan, c.taiwan);
    ASSERT_TRUE(hongKong && taiwan);
    EXPECT_LE(*hongKong, *taiwan + 1) << *hongKong << " keys against Taiwan's " << *taiwan;
  }
}

TEST_F(HongKongEdition, WrittenCantoneseAndCommonWordsAreTypedInWordMode) {
  struct Case {
    const char* code;
    const char* word;
  } cases[] = {{"251411", "唔該"}, {"321251", "佢哋"}, {"132525", "冇問題"}, {"251251", "中國"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const auto list = listOf(TableEdition::kHongKong, true, std::stoll(c.code));
    const auto at = std::find(list.begin(), list.end(), c.word) - list.begin();
    ASSERT_LT(at, 27) << "place " << at + 1;
    std::string keys = std::string(c.code) + ".";
    for (auto page = at / 9; page > 0; --page) keys += "=";
    keys += at % 9 == 0 ? " " : "," + std::to_string(at % 9 + 1);
    EXPECT_EQ(commit("香港繁體", keys), c.word) << keys;
  }
  // 中國 as in the Taiwan edition: first of its code in both.
  EXPECT_EQ(commit("香港繁體", "251251. "), "中國");
  EXPECT_EQ(commit("繁體", "251251. "), "中國");
}

TEST_F(HongKongEdition, EachScriptValueOpensItsOwnTable) {
  // An old defaults file's 繁體 keeps Taiwan's forms; unknown values read as 繁體 did before.
  struct Case {
    const char* script;
    const char* code;
    const char* expected;
  } cases[] = {{"繁體", "411125", "說"},
               {"香港繁體", "411125", "説"},
               {"traditional?", "411125", "說"},
               {"简体", "454325", "说"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Engine e;
    e.set("switchSimplified", c.script);
    e.restart();
    e.type(c.code);
    const auto shown = e.shown();
    EXPECT_NE(std::find(shown.begin(), shown.end(), c.expected), shown.end())
        << ::testing::PrintToString(shown);
  }
  // Taiwan's twin is below the Hong Kong form on their shared code.
  const auto list = listOf(TableEdition::kHongKong, false, 411125);
  const auto hongKong = std::find(list.begin(), list.end(), "説");
  const auto taiwan = std::find(list.begin(), list.end(), "說");
  ASSERT_NE(taiwan, list.end());
  EXPECT_LT(hongKong, taiwan);
}

}  // namespace
}  // namespace numberinput::testing
