// Speech where the desktop speaks: through speech-dispatcher when it runs, so the user's voice,
// rate and volume apply and a screen reader and the input method never talk over each other;
// through espeak-ng otherwise.
#pragma once

#include <string>

#include "frontends/speech/espeak_synthesizer.h"
#include "platform/speech_synthesizer.h"

namespace numberinput {

// libspeechd is opened with dlopen() at the first utterance and connects to a running
// speech-dispatcher (never starting one); the connection is shared by the process. When there
// is none, or it breaks, espeak-ng speaks instead (told once in the log).
class DesktopSpeech : public SpeechSynthesizer {
 public:
  void speak(const std::string& text, const std::string& language, float rate) override;
  void stopSpeaking() override;

 private:
  EspeakSynthesizer fallback_;
};

// speech-dispatcher's language for a BCP 47 tag ("zh-CN" gives "zh", its Mandarin).
std::string speechDispatcherLanguageFor(const std::string& language);

}  // namespace numberinput
