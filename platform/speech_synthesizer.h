// Reads text aloud. speak() returns at once; utterances queue in order.
#pragma once

#include <string>

namespace numberinput {

class SpeechSynthesizer {
 public:
  virtual ~SpeechSynthesizer() = default;
  // language is a BCP 47 tag ("zh-CN"); rate 0.5 is normal speed, 0 slowest, 1 fastest.
  virtual void speak(const std::string& text, const std::string& language, float rate) = 0;
  // Drops what is queued and stops what is being said.
  virtual void stopSpeaking() = 0;
};

}  // namespace numberinput
