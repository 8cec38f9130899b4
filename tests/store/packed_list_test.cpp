#include "store/packed_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace numberinput {
namespace {

using namespace std::string_literals;

TEST(PackedList, ReadsEveryEntryWhereverItsNulFalls) {
  struct Case {
    std::string list;
    std::vector<std::string> entries;
  } cases[] = {
      {""s, {}},
      {"中\0中国\0人民\0"s, {"中", "中国", "人民"}},
      {"\0a\0"s, {"", "a"}},  // an empty entry is an entry
      // Entries of seven, eight and nine bytes and more: the NUL at, beside and beyond the
      // first eight bytes read at once.
      {"1234567\0"s, {"1234567"}},
      {"12345678\0"s, {"12345678"}},
      {"123456789\0"s, {"123456789"}},
      {"中华人民共和国\0𠀀\0"s, {"中华人民共和国", "𠀀"}},
      // A byte above 0x80 before a NUL must not be taken for it.
      {"\x81\x80\xFF\x01\0abcdefgh\0"s, {"\x81\x80\xFF\x01", "abcdefgh"}},
      // A damaged list: the last entry has no NUL and still counts.
      {"中\0国"s, {"中", "国"}},
      {"abcdefghijk"s, {"abcdefghijk"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    const std::vector<std::string_view> split = lists::split(c.list);
    EXPECT_EQ(std::vector<std::string>(split.begin(), split.end()), c.entries);
    std::string written;
    for (const std::string& entry : c.entries) lists::append(written, entry);
    if (c.list.empty() || c.list.back() == '\0') {
      EXPECT_EQ(written, c.list);
    }
  }
}

TEST(PackedList, NextStepsPastTheNulAndPastTheEndOfADamagedTail) {
  const std::string list = "ab\0cdefghijkl"s;
  size_t at = 0;
  EXPECT_EQ(lists::next(list, at), "ab");
  EXPECT_EQ(at, 3u);
  EXPECT_EQ(lists::next(list, at), "cdefghijkl");
  EXPECT_EQ(at, list.size() + 1);  // no NUL to step past: one beyond the end
  EXPECT_EQ(lists::entryAt(list, list.size()), "");
}

}  // namespace
}  // namespace numberinput
