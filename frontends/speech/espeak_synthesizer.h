// Speech through espeak-ng: Mandarin voice, asynchronous playback, plain text only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/speech_synthesizer.h"

namespace numberinput {

// espeak-ng is one engine per process: every synthesizer shares it. It is started at the first
// utterance, so a user who never turns read-aloud on never pays for it. Without an audio device
// it logs one line and stays silent; speak() never waits for the sound.
class EspeakSynthesizer : public SpeechSynthesizer {
 public:
  void speak(const std::string& text, const std::string& language, float rate) override;
  // Never starts the engine: with nothing said there is nothing to stop.
  void stopSpeaking() override;
};

// The espeak-ng voice for a language tag ("zh-CN" reads characters as Mandarin, "yue-HK" as
// Cantonese).
std::string espeakVoiceFor(const std::string& language);
// Words a minute for a rate on the 0..1 scale where 0.5 is normal speed.
int espeakRateFor(float rate);

struct Synthesis {
  std::vector<short> samples;
  int sampleRate = 0;
  std::string phonemes;
};

// Synthesizes into memory instead of the speakers, for checks and tools. A process uses either
// this or EspeakSynthesizer, not both: espeak-ng has one output mode per process.
std::optional<Synthesis> synthesizeToBuffer(const std::string& text, const std::string& language);

}  // namespace numberinput
