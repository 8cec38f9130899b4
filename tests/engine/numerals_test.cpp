/*
 * Runs a table of digit strings through numberToChinese and compares the whole returned list, so a
 * missing, extra or reordered form fails the case.
 */
#include <gtest/gtest.h>

#include "engine/numerals.h"

namespace numberinput {
namespace {

struct NumeralCase {
  const char* code;
  // Everyday form first, then financial; a single entry when the code is all zeros, and none for
  // an empty code.
  std::vector<std::string> expected;
};

class Numerals : public ::testing::TestWithParam<NumeralCase> {};

TEST_P(Numerals, ConvertsCodeToEverydayAndFinancialForms) {
  EXPECT_EQ(numberToChinese(GetParam().code), GetParam().expected);
}

// Leading zeros are dropped (007 gives 七), a run of inner zeros is read as one 零 (1001 gives
// 一千零一), and a leading ten keeps its 一 (10 gives 一十).
INSTANTIATE_TEST_SUITE_P(
    Table, Numerals,
    ::testing::Values(
        NumeralCase{"0", {"零"}}, NumeralCase{"007", {"七", "柒"}}, NumeralCase{"5", {"五", "伍"}},
        NumeralCase{"10", {"一十", "壹拾"}}, NumeralCase{"15", {"一十五", "壹拾伍"}},
        NumeralCase{"101", {"一百零一", "壹佰零壹"}}, NumeralCase{"100", {"一百", "壹佰"}},
        NumeralCase{"1001", {"一千零一", "壹仟零壹"}},
        NumeralCase{"1010", {"一千零一十", "壹仟零壹拾"}}, NumeralCase{"10000", {"一万", "壹万"}},
        NumeralCase{"10001", {"一万零一", "壹万零壹"}},
        NumeralCase{"10203", {"一万零二百零三", "壹万零贰佰零叁"}},
        NumeralCase{"100000", {"一十万", "壹拾万"}},
        NumeralCase{"200010", {"二十万零一十", "贰拾万零壹拾"}},
        NumeralCase{"123456", {"一十二万三千四百五十六", "壹拾贰万叁仟肆佰伍拾陆"}},
        NumeralCase{"100100", {"一十万零一百", "壹拾万零壹佰"}},
        NumeralCase{"123", {"一百二十三", "壹佰贰拾叁"}},
        NumeralCase{"999999", {"九十九万九千九百九十九", "玖拾玖万玖仟玖佰玖拾玖"}},
        // Only zeros is zero, however many; no code has no numerals.
        NumeralCase{"00", {"零"}}, NumeralCase{"000000", {"零"}}, NumeralCase{"", {}}),
    [](const auto& info) {
      // Test names must be unique, so each code may stand in the table only once; 0 and 00 differ
      // as text.
      std::string name = info.param.code;
      return name.empty() ? std::string("empty") : "code_" + name;
    });

}  // namespace
}  // namespace numberinput
