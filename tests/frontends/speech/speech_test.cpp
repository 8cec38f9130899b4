#include <gtest/gtest.h>

#include "frontends/speech/desktop_speech.h"
#include "frontends/speech/espeak_synthesizer.h"

namespace numberinput {
namespace {

TEST(Speech, MandarinVoiceSynthesizesAudioWithMandarinPhonemes) {
  auto synthesis = synthesizeToBuffer("中", "zh-CN");
  ASSERT_TRUE(synthesis);
  ASSERT_GT(synthesis->sampleRate, 0);
  double seconds = static_cast<double>(synthesis->samples.size()) / synthesis->sampleRate;
  EXPECT_GT(seconds, 0.2);  // one syllable, not silence
  EXPECT_LT(seconds, 2.0);
  short peak = 0;
  for (short s : synthesis->samples) peak = std::max<short>(peak, static_cast<short>(std::abs(s)));
  EXPECT_GT(peak, 1000);
  // Read as Mandarin: no switch to English spelling of the character.
  EXPECT_FALSE(synthesis->phonemes.empty());
  EXPECT_EQ(synthesis->phonemes.find("(en)"), std::string::npos) << synthesis->phonemes;
  // Markup is read as text, not obeyed.
  auto plain = synthesizeToBuffer("<speak>中</speak>", "zh-CN");
  ASSERT_TRUE(plain);
  EXPECT_GT(plain->samples.size(), synthesis->samples.size());
}

// The Hong Kong edition's language: characters read as Cantonese (香 hoenɡ1 in IPA), letters as
// jyutping, never through an English voice.
TEST(Speech, CantoneseVoiceReadsCharactersAsCantonese) {
  auto synthesis = synthesizeToBuffer("香港", "yue-HK");
  ASSERT_TRUE(synthesis);
  EXPECT_GT(synthesis->samples.size(), 0u);
  EXPECT_NE(synthesis->phonemes.find("oenɡ1"), std::string::npos) << synthesis->phonemes;
  EXPECT_EQ(synthesis->phonemes.find("(en)"), std::string::npos) << synthesis->phonemes;
  auto mandarin = synthesizeToBuffer("香港", "zh-CN");
  ASSERT_TRUE(mandarin);
  EXPECT_EQ(mandarin->phonemes.find("oenɡ1"), std::string::npos) << mandarin->phonemes;
}

TEST(Speech, LanguageAndRateMapOntoEspeak) {
  EXPECT_EQ(espeakVoiceFor("zh-CN"), "cmn-latn-pinyin");
  EXPECT_EQ(espeakVoiceFor("yue-HK"), "yue-Latn-jyutping");
  EXPECT_EQ(speechDispatcherLanguageFor("yue-HK"), "yue");
  EXPECT_EQ(espeakRateFor(0.5f), 175);
  EXPECT_LT(espeakRateFor(0.0f), 175);
  EXPECT_GT(espeakRateFor(1.0f), 175);
}

}  // namespace
}  // namespace numberinput
