// An engine on the real code tables with platform roles that cost nothing, for benchmarks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/number_input_controller.h"
#include "platform/bundle.h"
#include "store/database_manager.h"
#include "tests/support/fakes.h"

namespace numberinput::bench {

class NullClient : public Client {
 public:
  Range markedRange() override { return marked_; }
  void setMarkedText(const std::string& text, Range selection, Range) override {
    marked_ = text.empty() ? Range{} : Range{0, selection.length};
  }
  void insertText(const std::string& text, Range) override {
    committed += text.size();
    marked_ = Range{};
  }
  size_t committed = 0;

 private:
  Range marked_;
};

class NullPanel : public CandidatePanel {
 public:
  explicit NullPanel(int type) : type_(type) {}
  int panelType() const override { return type_; }
  void setCandidates(const std::vector<std::string>& candidates, const PageHints& hints) override {
    shown += candidates.size();
    hinted += hints.text.size();
  }
  void show(int) override {}
  void hide() override {}
  size_t shown = 0;
  size_t hinted = 0;  // bytes of hints

 private:
  int type_;
};

// Takes utterances and drops them: what read-aloud costs the engine, without the sound.
class NullSpeech : public SpeechSynthesizer {
 public:
  void speak(const std::string& text, const std::string&, float) override { bytes += text.size(); }
  void stopSpeaking() override { ++stops; }
  size_t bytes = 0;
  size_t stops = 0;
};

class NullServer : public Server {
 public:
  NullServer() : Server("NumberInput_1_Connection", "org.numberinput.bench", nullptr) {}
  std::unique_ptr<CandidatePanel> createCandidatePanel(Client&, int type) override {
    return std::make_unique<NullPanel>(type);
  }
  std::unique_ptr<SpeechSynthesizer> createSpeechSynthesizer() override {
    return std::make_unique<NullSpeech>();
  }
  UserDefaults& userDefaults() override { return defaults; }
  WindowSystem* windowSystem() override { return nullptr; }
  testing::MemoryUserDefaults defaults;
};

inline std::string resourceDir() {
  const char* dir = std::getenv("NUMBERINPUT_RESOURCES");
  return dir ? dir : NUMBERINPUT_RESOURCE_DIR;
}

inline bool openTables() {
  DirectoryBundle bundle(resourceDir(), "org.numberinput.bench");
  return DatabaseManager::getInstance().openDatabase(bundle);
}

// One engine with its settings.
struct BenchEngine {
  using Settings = std::vector<std::pair<std::string, std::string>>;
  // The services' files at paths (the user's by default, as a host has them).
  explicit BenchEngine(Settings settings = {}, const ServicePaths& paths = ServicePaths::user())
      : services(paths) {
    for (auto& [key, value] : settings) server.defaults.values[key] = value;
    controller = std::make_unique<NumberInputController>(server, client, services);
    controller->activateServer(client);
  }
  bool key(const std::string& characters, uint16_t code = KeyEvent::kOther) {
    return controller->handleEvent(KeyEvent{KeyEvent::kKeyDown, characters, code}, client);
  }
  Services services;
  NullServer server;
  NullClient client;
  std::unique_ptr<NumberInputController> controller;
};

struct TypedCharacter {
  std::string text;
  std::string code;  // its first strokes, at most six digits
};

// The most frequent characters of the simplified table with their full codes.
std::vector<TypedCharacter> mostFrequentCharacters(size_t count);

// Writes a word list of `count` distinct words of two to four of the given characters, made
// the same way every time, to $XDG_DATA_HOME's words.txt; returns the words.
std::vector<std::string> writeWordList(const std::string& path,
                                       const std::vector<TypedCharacter>& characters, size_t count);

}  // namespace numberinput::bench
