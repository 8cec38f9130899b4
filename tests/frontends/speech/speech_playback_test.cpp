#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "frontends/speech/espeak_synthesizer.h"
#include "tests/support/fakes.h"

namespace numberinput {
namespace {

TEST(SpeechPlayback, WithoutAnAudioDeviceSpeakLogsOnceAndReturns) {
  // No sound server and no ALSA device here (CI machines have none; make sure of it).
  ::unsetenv("PULSE_SERVER");
  ::setenv("XDG_RUNTIME_DIR", "/nonexistent", 1);
  if (std::filesystem::exists("/dev/snd")) GTEST_SKIP() << "this machine has a sound device";
  testing::LogCapture log;
  EspeakSynthesizer speech;
  speech.speak("中", "zh-CN", 0.5f);
  speech.speak("国", "zh-CN", 0.5f);
  EXPECT_EQ(log.lines, std::vector<std::string>{"speech: no audio device; read-aloud is silent"});
}

}  // namespace
}  // namespace numberinput
