// Text packed as bzip2, as the Unihan archives come.
#pragma once

#include <bzlib.h>
#include <gtest/gtest.h>

#include <string>

namespace numberinput::tablegen {

inline std::string compress(const std::string& text) {
  std::string out(text.size() + text.size() / 100 + 600, '\0');
  auto length = static_cast<unsigned>(out.size());
  // bzlib takes non-const input but does not modify it.
  EXPECT_EQ(BZ2_bzBuffToBuffCompress(out.data(), &length, const_cast<char*>(text.data()),
                                     static_cast<unsigned>(text.size()), 9, 0, 0),
            BZ_OK);
  out.resize(length);
  return out;
}

}  // namespace numberinput::tablegen
