#include "frontends/speech/espeak_synthesizer.h"

#include <dlfcn.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/log.h"

namespace numberinput {
namespace {

enum class Output { kNone, kPlayback, kBuffer };

// espeak-ng and the sound libraries it pulls in (about thirty) are opened at the first
// utterance, not at start-up: a process that never speaks never loads them. The pointers take
// their types from the header, so a call is checked as a direct one would be.
struct EspeakLibrary {
  decltype(&espeak_Initialize) initialize;
  decltype(&espeak_SetSynthCallback) setSynthCallback;
  decltype(&espeak_SetVoiceByName) setVoiceByName;
  decltype(&espeak_SetParameter) setParameter;
  decltype(&espeak_Synth) synth;
  decltype(&espeak_Synchronize) synchronize;
  decltype(&espeak_TextToPhonemes) textToPhonemes;
  decltype(&espeak_Cancel) cancel;
};

template <typename Function>
bool resolve(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  if (!function)
    NI_WARN("speech: %s has no %s; read-aloud is silent", NUMBERINPUT_ESPEAK_LIBRARY, name);
  return function != nullptr;
}

// Null when the library cannot be had (told once); it stays loaded for the process's life.
// Called with engineMutex held.
const EspeakLibrary* espeakLibrary() {
  static bool tried = false;
  static EspeakLibrary library;
  static bool usable = false;
  if (tried) return usable ? &library : nullptr;
  tried = true;
  void* handle = dlopen(NUMBERINPUT_ESPEAK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    NI_WARN("speech: cannot load %s (%s); read-aloud is silent", NUMBERINPUT_ESPEAK_LIBRARY,
            dlerror());
    return nullptr;
  }
  usable = resolve(handle, "espeak_Initialize", library.initialize) &&
           resolve(handle, "espeak_SetSynthCallback", library.setSynthCallback) &&
           resolve(handle, "espeak_SetVoiceByName", library.setVoiceByName) &&
           resolve(handle, "espeak_SetParameter", library.setParameter) &&
           resolve(handle, "espeak_Synth", library.synth) &&
           resolve(handle, "espeak_Synchronize", library.synchronize) &&
           resolve(handle, "espeak_TextToPhonemes", library.textToPhonemes) &&
           resolve(handle, "espeak_Cancel", library.cancel);
  return usable ? &library : nullptr;
}

std::mutex engineMutex;
Output engineOutput = Output::kNone;
bool engineUsable = false;
std::vector<short>* captureTarget = nullptr;
int sampleRateHz = 0;

// Whether a sound server or an ALSA playback device is there. Asked before espeak-ng touches
// audio: without a device its playback mode fails silently while ALSA prints to the terminal.
bool audioDeviceAvailable() {
  namespace fs = std::filesystem;
  std::error_code error;
  if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    if (fs::exists(fs::path(runtime) / "pulse" / "native", error) ||
        fs::exists(fs::path(runtime) / "pipewire-0", error))
      return true;
  }
  for (fs::directory_iterator it("/dev/snd", error), end; !error && it != end;
       it.increment(error)) {
    std::string name = it->path().filename().string();
    if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') return true;
  }
  return false;
}

int collectSamples(short* wav, int count, espeak_EVENT*) {
  if (wav && count > 0 && captureTarget)
    captureTarget->insert(captureTarget->end(), wav, wav + count);
  return 0;
}

// Starts the engine in the given mode once; null when it cannot be had.
const EspeakLibrary* startEngine(Output wanted) {
  if (engineOutput != Output::kNone)
    return engineOutput == wanted && engineUsable ? espeakLibrary() : nullptr;
  engineOutput = wanted;
  if (wanted == Output::kPlayback) {
    // Asked first: without a device there is no reason to load the library at all.
    if (!audioDeviceAvailable()) {
      NI_LOG("speech: no audio device; read-aloud is silent");
      return nullptr;
    }
    const EspeakLibrary* espeak = espeakLibrary();
    if (!espeak) return nullptr;
    sampleRateHz = espeak->initialize(AUDIO_OUTPUT_PLAYBACK, 0, nullptr, 0);
    engineUsable = sampleRateHz > 0;
    if (!engineUsable) NI_LOG("speech: espeak-ng could not start; read-aloud is silent");
    return engineUsable ? espeak : nullptr;
  }
  const EspeakLibrary* espeak = espeakLibrary();
  if (!espeak) return nullptr;
  sampleRateHz = espeak->initialize(AUDIO_OUTPUT_SYNCHRONOUS, 500, nullptr, 0);
  engineUsable = sampleRateHz > 0;
  if (engineUsable) espeak->setSynthCallback(collectSamples);
  return engineUsable ? espeak : nullptr;
}

bool setVoice(const EspeakLibrary& espeak, const std::string& language, float rate) {
  std::string voice = espeakVoiceFor(language);
  if (espeak.setVoiceByName(voice.c_str()) != EE_OK) {
    NI_LOG("speech: voice %s not found", voice.c_str());
    // Cantonese where the data has no voice for it: Mandarin rather than silence.
    const std::string mandarin = espeakVoiceFor("zh-CN");
    if (voice == mandarin || espeak.setVoiceByName(mandarin.c_str()) != EE_OK) return false;
  }
  espeak.setParameter(espeakRATE, espeakRateFor(rate), 0);
  return true;
}

}  // namespace

std::string espeakVoiceFor(const std::string& language) {
  // "cmn" and "zh" either spell characters out in English or are not found.
  if (language == "zh-CN" || language == "zh" || language == "cmn") return "cmn-latn-pinyin";
  // Both Cantonese voices read characters as Cantonese (香港 hoeng1 gong2); this one also reads
  // Latin letters as jyutping instead of switching to an English voice for them.
  if (language == "yue-HK" || language == "yue" || language == "zh-HK") return "yue-Latn-jyutping";
  return language;
}

int espeakRateFor(float rate) {
  rate = std::clamp(rate, 0.0f, 1.0f);
  if (rate <= 0.5f) return static_cast<int>(80 + (espeakRATE_NORMAL - 80) * (rate / 0.5f));
  return static_cast<int>(espeakRATE_NORMAL + (450 - espeakRATE_NORMAL) * ((rate - 0.5f) / 0.5f));
}

void EspeakSynthesizer::speak(const std::string& text, const std::string& language, float rate) {
  if (text.empty()) return;
  std::lock_guard lock(engineMutex);
  const EspeakLibrary* espeak = startEngine(Output::kPlayback);
  if (!espeak || !setVoice(*espeak, language, rate)) return;
  // Plain UTF-8 text: no SSML, no phoneme input, so "<" or "[[" are read as written.
  espeak_ERROR result = espeak->synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                      espeakCHARS_UTF8, nullptr, nullptr);
  if (result != EE_OK) NI_LOG("speech: espeak_Synth failed (%d)", static_cast<int>(result));
}

void EspeakSynthesizer::stopSpeaking() {
  std::lock_guard lock(engineMutex);
  if (engineOutput != Output::kPlayback || !engineUsable) return;
  if (const EspeakLibrary* espeak = espeakLibrary()) espeak->cancel();
}

std::optional<Synthesis> synthesizeToBuffer(const std::string& text, const std::string& language) {
  std::lock_guard lock(engineMutex);
  const EspeakLibrary* espeak = startEngine(Output::kBuffer);
  if (!espeak || !setVoice(*espeak, language, 0.5f)) return std::nullopt;
  Synthesis synthesis;
  synthesis.sampleRate = sampleRateHz;
  captureTarget = &synthesis.samples;
  espeak_ERROR result = espeak->synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                      espeakCHARS_UTF8, nullptr, nullptr);
  espeak->synchronize();
  captureTarget = nullptr;
  if (result != EE_OK) return std::nullopt;
  const void* cursor = text.c_str();
  while (cursor) {
    const char* phonemes = espeak->textToPhonemes(&cursor, espeakCHARS_UTF8, espeakPHONEMES_IPA);
    if (!phonemes) break;
    synthesis.phonemes += phonemes;
  }
  return synthesis;
}

}  // namespace numberinput
