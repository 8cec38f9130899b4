// Speech where espeak-ng cannot be loaded (this binary names a library that does not exist):
// the user is warned once, nothing is spoken, and the caller carries on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/speech/espeak_synthesizer.h"
#include "platform/log.h"

namespace numberinput {
namespace {

TEST(SpeechWithoutLibrary, WarnsOnceAndStaysSilent) {
  std::vector<std::string> warnings;
  setWarningSink([&](std::string_view line) { warnings.emplace_back(line); });
  EXPECT_FALSE(synthesizeToBuffer("中", "zh-CN"));
  EXPECT_FALSE(synthesizeToBuffer("国", "zh-CN"));
  setWarningSink(nullptr);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].rfind("speech: cannot load libnumberinput-no-such-espeak.so.1 (", 0), 0u)
      << warnings[0];
  EXPECT_NE(warnings[0].find("); read-aloud is silent"), std::string::npos) << warnings[0];
}

}  // namespace
}  // namespace numberinput
