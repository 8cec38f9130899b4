/*
 * Feeds the parser an in-memory table and the bzip2 reader data compressed on the spot, so the
 * expected results follow from the literals here. Well-formed and broken input sit side by side:
 * broken rows are skipped, whereas broken archives throw.
 */
#include "tools/tablegen/unihan.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tools/tablegen/bzip2_file.h"
#include "tools/tablegen/input_error.h"
#include "tools/tablegen/tests/bzip2_text.h"

namespace numberinput::tablegen {
namespace {

TEST(Unihan, CollectsCharactersOfTheAskedFields) {
  std::istringstream in(
      "# header\n"
      "U+4E2D\tkGB0\t5448\n"
      "U+4E2D\tkBigFive\tA4A4\n"
      "U+570B\tkBigFive\tB0EA\n"
      "U+56FD\tkGB0\t2590\n"
      "U+3447\tkTGH\t2013:6602\n"
      "U+20000\tkTGH\t2013:1\n"
      "U+4E00\tkJis0\t1676\n"
      "U+ZZZZ\tkGB0\t1\n"
      "U+4E01\tkGB0\n");
  // kGB8 is asked for but has no row, so it must yield an empty set; kBigFive has rows but isn't
  // asked for, so it must get no entry.
  const UnihanSets sets = parseUnihan(in, {"kGB0", "kTGH", "kGB8"});
  EXPECT_EQ(sets.at("kGB0"), (std::set<std::string>{"中", "国"}));
  EXPECT_EQ(sets.at("kTGH"), (std::set<std::string>{"㑇", "𠀀"}));
  EXPECT_TRUE(sets.at("kGB8").empty());
  EXPECT_EQ(sets.count("kBigFive"), 0u);
}

TEST(Bzip2, DecompressesConcatenatedStreamsAndRejectsBadData) {
  const std::string first = "U+4E2D\tkGB0\t5448\n";
  const std::string second = std::string(100000, 'x');
  EXPECT_EQ(decompressBzip2(compress(first) + compress(second), "fixture"), first + second);

  const std::string whole = compress(second);
  // Half a stream must throw instead of returning the part that could be decoded.
  EXPECT_THROW(decompressBzip2(whole.substr(0, whole.size() / 2), "fixture"), InputError);
  EXPECT_THROW(decompressBzip2("U+4E2D\tkGB0\t5448\n", "fixture"), InputError);
  EXPECT_THROW(decompressBzip2("", "fixture"), InputError);
  EXPECT_THROW(readBzip2File("/nonexistent/Unihan_OtherMappings.txt.bz2"), InputError);
}

}  // namespace
}  // namespace numberinput::tablegen
