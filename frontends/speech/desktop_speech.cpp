#include "frontends/speech/desktop_speech.h"

#include <dlfcn.h>
#include <speech-dispatcher/libspeechd.h>

#include <cstdlib>
#include <mutex>
#include <string_view>

#include "platform/log.h"

namespace numberinput {
namespace {

// The calls used, typed from the header so that each is checked as a direct call would be.
struct SpeechdLibrary {
  decltype(&spd_open2) open2;
  decltype(&spd_close) close;
  decltype(&spd_say) say;
  decltype(&spd_cancel) cancel;
  decltype(&spd_set_language) setLanguage;
  decltype(&spd_set_data_mode) setDataMode;
  // Optional: without them Cantonese is asked for as any other language.
  decltype(&spd_list_synthesis_voices) listVoices = nullptr;
  decltype(&free_spd_voices) freeVoices = nullptr;
};

template <typename Function>
bool resolve(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  if (!function) NI_WARN("speech: %s has no %s", NUMBERINPUT_SPEECHD_LIBRARY, name);
  return function != nullptr;
}

struct Connection {
  std::mutex mutex;
  bool tried = false;
  const SpeechdLibrary* library = nullptr;
  SPDConnection* connection = nullptr;
  std::string language;
  int cantonese = -1;  // whether the output module has a Cantonese voice; -1 not asked yet
};

Connection& shared() {
  static Connection instance;
  return instance;
}

// Null when libspeechd cannot be had (told once).
const SpeechdLibrary* speechdLibrary() {
  static SpeechdLibrary library;
  void* handle = dlopen(NUMBERINPUT_SPEECHD_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    NI_LOG("speech: cannot load %s (%s)", NUMBERINPUT_SPEECHD_LIBRARY, dlerror());
    return nullptr;
  }
  bool usable =
      resolve(handle, "spd_open2", library.open2) && resolve(handle, "spd_close", library.close) &&
      resolve(handle, "spd_say", library.say) && resolve(handle, "spd_cancel", library.cancel) &&
      resolve(handle, "spd_set_language", library.setLanguage) &&
      resolve(handle, "spd_set_data_mode", library.setDataMode);
  library.listVoices =
      reinterpret_cast<decltype(library.listVoices)>(dlsym(handle, "spd_list_synthesis_voices"));
  library.freeVoices =
      reinterpret_cast<decltype(library.freeVoices)>(dlsym(handle, "free_spd_voices"));
  return usable ? &library : nullptr;
}

// The connection, opened at the first call; null when speech-dispatcher does not run.
// Called with the mutex held.
SPDConnection* connection(Connection& c) {
  if (c.tried) return c.connection;
  c.tried = true;
  c.library = speechdLibrary();
  if (!c.library) return nullptr;
  char* error = nullptr;
  // No autospawn: the desktop's speech-dispatcher is used when it runs, none is started.
  c.connection =
      c.library->open2("numberinput", "main", nullptr, SPD_MODE_SINGLE, nullptr, 0, &error);
  if (!c.connection) {
    NI_LOG("speech: no speech-dispatcher (%s); espeak-ng speaks", error ? error : "no reason");
    free(error);
    return nullptr;
  }
  free(error);
  // Plain text: "<" or "[[" are read as written, never taken as markup.
  c.library->setDataMode(c.connection, SPD_DATA_TEXT);
  NI_LOG("speech: through speech-dispatcher");
  return c.connection;
}

// Whether the output module lists a Cantonese voice; asked once per connection. A module that
// has none would read the characters with whatever voice it has, so Mandarin is asked instead.
bool hasCantonese(Connection& c, SPDConnection* spd) {
  if (c.cantonese >= 0) return c.cantonese == 1;
  c.cantonese = 1;
  if (!c.library->listVoices) return true;
  c.cantonese = 0;
  if (SPDVoice** voices = c.library->listVoices(spd)) {
    for (SPDVoice** voice = voices; *voice; ++voice) {
      const char* language = (*voice)->language;
      if (language && (speechDispatcherLanguageFor(language) == "yue" ||
                       std::string_view(language).rfind("zh-yue", 0) == 0)) {
        c.cantonese = 1;
        break;
      }
    }
    if (c.library->freeVoices) c.library->freeVoices(voices);
  }
  NI_LOG("speech: %s", c.cantonese ? "Cantonese voice found" : "no Cantonese voice, Mandarin");
  return c.cantonese == 1;
}

void dropConnection(Connection& c) {
  NI_WARN("speech: speech-dispatcher stopped answering; espeak-ng speaks from now on");
  c.library->close(c.connection);
  c.connection = nullptr;
}

}  // namespace

std::string speechDispatcherLanguageFor(const std::string& language) {
  std::string primary = language.substr(0, language.find_first_of("-_"));
  return primary == "cmn" ? "zh" : primary;
}

void DesktopSpeech::speak(const std::string& text, const std::string& language, float rate) {
  if (text.empty()) return;
  {
    Connection& c = shared();
    std::lock_guard lock(c.mutex);
    if (SPDConnection* spd = connection(c)) {
      // The user's own voice, rate and volume apply: only the language is ours.
      std::string wanted = speechDispatcherLanguageFor(language);
      if (wanted == "yue" && !hasCantonese(c, spd)) wanted = "zh";
      if (wanted != c.language && c.library->setLanguage(spd, wanted.c_str()) == 0) {
        c.language = wanted;
      }
      if (c.library->say(spd, SPD_TEXT, text.c_str()) >= 0) return;
      dropConnection(c);
    }
  }
  fallback_.speak(text, language, rate);
}

void DesktopSpeech::stopSpeaking() {
  {
    Connection& c = shared();
    std::lock_guard lock(c.mutex);
    if (c.tried && c.connection) {
      if (c.library->cancel(c.connection) == 0) return;
      dropConnection(c);
    }
  }
  fallback_.stopSpeaking();
}

}  // namespace numberinput
