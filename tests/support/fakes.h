// Test doubles for the platform roles: they record what the engine did to them.
#pragma once

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/number_input_controller.h"
#include "engine/services.h"
#include "platform/input_controller.h"
#include "platform/log.h"
#include "platform/panel_frame.h"

namespace numberinput::testing {

// Writes the engine's calls into a frame, as the hosts do, and records each of them.
class RecordingClient : public Client {
 public:
  Range markedRange() override { return marked; }
  void setMarkedText(const std::string& text, Range selection, Range replacement) override {
    frame.setMarked(text, selection);
    markedText = frame.marked;
    selectionRange = selection;
    replacementRange = replacement;
    marked = text.empty() ? Range{} : Range{0, selection.length};
  }
  void insertText(const std::string& text, Range replacement) override {
    frame.addCommit(text);
    inserted.push_back(text);
    insertReplacementRanges.push_back(replacement);
    markedText = frame.marked;
    marked = Range{};
  }

  // Its commit holds every commit so far; its marked text is the engine's own, which a test
  // that clears markedText as a platform does at a focus change leaves.
  PanelFrame frame;
  std::string markedText;
  Range marked;
  Range selectionRange;
  Range replacementRange;
  std::vector<std::string> inserted;
  std::vector<Range> insertReplacementRanges;
};

// The frame a panel draws (visible, entries, position), and what the tests ask of it.
struct PanelRecord : PanelFrame {
  int panelType = 0;
  // Each entry as the panel draws it, with its stroke hint as display-only text ("中{丨一}"),
  // and the texts as given, without the hints: drawn from the frame's entries.
  std::vector<std::string> candidates;
  std::vector<std::string> texts;
  int locationHint = 0;
  int showCount = 0;
  bool destroyed = false;
};

class RecordingPanel : public FramePanel {
 public:
  explicit RecordingPanel(std::shared_ptr<PanelRecord> record)
      : FramePanel(record, record->panelType), record_(std::move(record)) {}
  ~RecordingPanel() override { record_->destroyed = true; }
  void setCandidates(const std::vector<std::string>& candidates, const PageHints& hints) override {
    FramePanel::setCandidates(candidates, hints);
    record_->texts.clear();
    for (const PanelEntry& entry : record_->entries) record_->texts.push_back(entry.text);
    record_->candidates = record_->joinedEntries();
  }
  void show(int hint) override {
    FramePanel::show(hint);
    record_->locationHint = hint;
    ++record_->showCount;
  }

 private:
  std::shared_ptr<PanelRecord> record_;
};

struct Utterance {
  std::string text;
  std::string language;
  float rate;
  bool cancel = false;  // stopSpeaking(): what was queued before is dropped
};

class RecordingSpeech : public SpeechSynthesizer {
 public:
  // alive counts the synthesizers not yet dropped.
  RecordingSpeech(std::vector<Utterance>& spoken, int& alive) : spoken_(spoken), alive_(alive) {
    ++alive_;
  }
  ~RecordingSpeech() override { --alive_; }
  void speak(const std::string& text, const std::string& language, float rate) override {
    spoken_.push_back({text, language, rate});
  }
  void stopSpeaking() override { spoken_.push_back({"", "", 0, true}); }

 private:
  std::vector<Utterance>& spoken_;
  int& alive_;
};

class MemoryUserDefaults : public UserDefaults {
 public:
  std::optional<std::string> stringForKey(const std::string& key) const override {
    auto found = values.find(key);
    if (found == values.end()) return std::nullopt;
    return found->second;
  }
  bool boolForKey(const std::string& key) const override {
    auto found = values.find(key);
    return found != values.end() && found->second == "1";
  }
  void setObject(const std::string& value, const std::string& key) override { values[key] = value; }
  // One character assigned, not a literal: GCC 12 warns -Wrestrict wrongly on a literal here.
  void setBool(bool value, const std::string& key) override {
    values[key].assign(1, value ? '1' : '0');
  }
  bool synchronize() override {
    ++synchronizeCount;
    return true;
  }

  std::map<std::string, std::string> values;
  int synchronizeCount = 0;
};

// Captures log lines for as long as it lives.
class LogCapture {
 public:
  LogCapture() {
    setLogSink([this](std::string_view line) { lines.emplace_back(line); });
  }
  ~LogCapture() { setLogSink(nullptr); }
  bool contains(const std::string& line) const {
    for (const auto& l : lines)
      if (l == line) return true;
    return false;
  }
  bool containsText(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

// The warnings the user is shown (standard error, the system log), as they come; from any
// thread.
class WarningCapture {
 public:
  WarningCapture() {
    setWarningSink([this](std::string_view line) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.emplace_back(line);
    });
  }
  ~WarningCapture() { setWarningSink(nullptr); }
  size_t containing(const std::string& part) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const auto& l) {
      return l.find(part) != std::string::npos;
    }));
  }
  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// A folder of its own, removed with what it holds at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("numberinput-services-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

class FakeServer : public Server {
 public:
  // The services' files at paths, or in a folder of the server's own.
  explicit FakeServer(const std::optional<ServicePaths>& paths = std::nullopt)
      : FakeServer(paths, nullptr) {}
  // The test's own services, which outlive the server.
  explicit FakeServer(Services& given) : FakeServer(std::nullopt, &given) {}

  std::unique_ptr<CandidatePanel> createCandidatePanel(Client&, int panelType) override {
    auto record = std::make_shared<PanelRecord>();
    record->panelType = panelType;
    panels.push_back(record);
    return std::make_unique<RecordingPanel>(record);
  }
  std::unique_ptr<SpeechSynthesizer> createSpeechSynthesizer() override {
    ++synthesizersCreated;
    return std::make_unique<RecordingSpeech>(spoken, speechAlive);
  }
  UserDefaults& userDefaults() override { return defaults; }
  WindowSystem* windowSystem() override { return windows; }

  // The panel of the most recent activation.
  PanelRecord& panel() { return *panels.back(); }

  MemoryUserDefaults defaults;

 private:
  FakeServer(const std::optional<ServicePaths>& paths, Services* given)
      : Server("NumberInput_1_Connection", "org.numberinput.test",
               [this](Server& server, Client& client) -> std::unique_ptr<InputController> {
                 return std::make_unique<NumberInputController>(server, client, services);
               }),
        owned_(
            given ? nullptr
                  : std::make_unique<Services>(paths ? *paths : ServicePaths::in(scratch_.path()))),
        services(given ? *given : *owned_) {}

  ScratchFolder scratch_;
  std::unique_ptr<Services> owned_;

 public:
  Services& services;
  std::vector<std::shared_ptr<PanelRecord>> panels;
  std::vector<Utterance> spoken;
  int synthesizersCreated = 0;
  int speechAlive = 0;  // synthesizers made and not dropped yet
  WindowSystem* windows = nullptr;
};

}  // namespace numberinput::testing
