// A Fcitx5 instance inside the test process, with Fcitx5's own test modules (testfrontend
// for input contexts, testui for the panel, testim for "keyboard-us") and the build tree's
// numberinput addon, on the generated code tables. Each instance has its own HOME and
// XDG_CONFIG_HOME, its diagnostics log and a stand-in settings program that records how it
// was started.
#pragma once

#include <fcitx-utils/key.h>
#include <fcitx/focusgroup.h>
#include <fcitx/inputcontext.h>
#include <fcitx/instance.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace numberinput::fcitx5_testing {

class TestInstance;

// One input context of the test frontend, and what the input method did to it.
class TestContext {
 public:
  TestContext(TestInstance& owner, fcitx::InputContext* inputContext, fcitx::ICUUID uuid);

  fcitx::InputContext& ic() const { return *ic_; }
  const fcitx::ICUUID& uuid() const { return uuid_; }

  void focusIn();
  void focusOut();
  // The press, then the release; whether the press was taken.
  bool key(const fcitx::Key& key);
  bool press(const fcitx::Key& key);
  bool release(const fcitx::Key& key);
  // A key script (frontends/common/key_script.h); whether each step was taken.
  std::vector<bool> type(const std::string& script);
  // Entry index (0-based) of the shown list, as a panel's click.
  void click(int index);

  // The marked text, wherever the context shows it (its own preedit or the input panel).
  std::string preedit() const;
  std::vector<std::string> candidates() const;
  std::vector<std::string> labels() const;
  bool listShown() const;

  std::vector<std::string> commits;

 private:
  TestInstance& owner_;
  fcitx::InputContext* ic_;
  fcitx::ICUUID uuid_;
};

class TestInstance {
 public:
  struct Setup {
    // The user defaults before the addon starts, as key=value.
    std::map<std::string, std::string> defaults;
    std::string resourceDir = NUMBERINPUT_RESOURCE_DIR;
  };

  explicit TestInstance(const Setup& setup);
  TestInstance() : TestInstance(Setup{}) {}
  ~TestInstance();
  TestInstance(const TestInstance&) = delete;
  TestInstance& operator=(const TestInstance&) = delete;

  fcitx::Instance& instance() { return *instance_; }

  // A new context of the test frontend, focused, with the given input method; caps are its
  // capability flags (none: the client draws no preedit, like a terminal). All contexts
  // share one focus group, as the windows of one display do: focusing one unfocuses the
  // others.
  TestContext& open(const std::string& program,
                    fcitx::CapabilityFlags caps = fcitx::CapabilityFlag::NoFlag,
                    const std::string& inputMethod = "numberinput");
  // Chooses the input method for a focused context.
  void setInputMethod(TestContext& context, const std::string& name);
  std::string inputMethod(TestContext& context);

  // Rewrites the defaults file, as the settings program would.
  void writeDefaults(const std::map<std::string, std::string>& values);
  std::string log() const;
  // The argument lines the settings program was started with, one per start.
  std::vector<std::string> settingsStarts() const;
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<fcitx::Instance> instance_;
  std::unique_ptr<fcitx::FocusGroup> focusGroup_;
  std::vector<std::unique_ptr<TestContext>> contexts_;
  std::unique_ptr<fcitx::HandlerTableEntry<fcitx::EventHandler>> commitWatcher_;
};

// A key script step as a Fcitx5 key.
fcitx::Key keyForCharacter(const std::string& character);

}  // namespace numberinput::fcitx5_testing
