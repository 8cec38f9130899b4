// The JSON lines of --trace must stay valid JSON whatever the keys and candidates hold.
#include "frontends/terminal/trace_line.h"

#include <gtest/gtest.h>

namespace numberinput {
namespace {

TEST(JsonString, EscapesWhatJsonRequires) {
  struct Case {
    std::string in;
    std::string out;
  };
  // The length 3 keeps the NUL inside the string; without it the constructor would stop at "a".
  // "\xff" stands apart from "2" because a hex escape takes in every hex digit after it. \xe4\xb8
  // is a three-byte character cut short, and gives two U+FFFD, one for each byte.
  for (const Case& c : std::vector<Case>{
           {"", R"("")"},
           {"中国", R"("中国")"},
           {R"(say "hi")", R"("say \"hi\"")"},
           {R"(a\b)", R"("a\\b")"},
           {"<Return>\n\r\t", R"("<Return>\n\r\t")"},
           {std::string("\x1b\x01\x7f\b\f", 5), R"("\u001b\u0001\u007f\b\f")"},
           {std::string("a\0b", 3), R"("a\u0000b")"},
           {"\xf0\xa0\x80\x80", "\"\xf0\xa0\x80\x80\""},
           // Bytes that are not UTF-8 would make the line unreadable: each becomes U+FFFD.
           {"\xff"
            "2\xe4\xb8",
            R"("\ufffd2\ufffd\ufffd")"},
       }) {
    EXPECT_EQ(jsonString(c.in), c.out) << ::testing::PrintToString(c.in);
  }
}

TEST(TraceLine, HoldsEveryFieldInOrder) {
  TraceRecord record;
  record.key = "<lt>";
  record.consumed = true;
  record.marked = "2512";
  // The quotes and braces inside a candidate must come out as text, with the quotes escaped, or
  // they would end the string early.
  record.candidates = {"中", "行{\"x\"}"};
  record.page = 2;
  record.pages = 3;
  record.horizontal = true;
  record.visible = true;
  record.committed = "";
  EXPECT_EQ(traceLine(record),
            R"({"key":"<lt>","consumed":true,"marked":"2512","candidates":["中","行{\"x\"}"],)"
            R"("page":2,"pages":3,"orientation":"horizontal","visible":true,"committed":""})");
  // A fresh record drops the values set above, so the fields left unset show their defaults: an
  // empty list is still written, as [].
  record = TraceRecord{};
  record.key = "a";
  record.committed = "a";
  EXPECT_EQ(traceLine(record),
            R"({"key":"a","consumed":false,"marked":"","candidates":[],"page":0,"pages":0,)"
            R"("orientation":"vertical","visible":false,"committed":"a"})");
}

}  // namespace
}  // namespace numberinput
