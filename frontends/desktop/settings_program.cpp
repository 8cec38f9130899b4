/*
 * Stands in for the settings window with an object that only records a wish to show it.
 * startRequested() later uses up that wish, finds the executable and hands it to the launcher, so
 * several requests before one call start one program. The two free functions choose the program
 * and resolve a name or path to something that can be run.
 */
#include "frontends/desktop/settings_program.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/log.h"

namespace numberinput::desktop {
namespace {

constexpr const char* kSettingsLayout = "SettingsWindowController";

// Keeps a reference to its SettingsProgram, so it must not outlive it.
class ProgramWindow : public Window {
 public:
  explicit ProgramWindow(SettingsProgram& program) : program_(program) {}
  void setLevel(int) override {}
  void center() override {}
  void makeKeyAndOrderFront() override { program_.requestShow(); }
  // The window belongs to another process: this one never holds the keyboard.
  bool isKeyWindow() const override { return false; }
  ComboBox* comboBoxWithTag(int) override { return nullptr; }
  Switch* switchWithTag(int) override { return nullptr; }

 private:
  SettingsProgram& program_;
};

}  // namespace

SettingsProgram::SettingsProgram(std::string program, std::string resourceDir, Launcher launch)
    : program_(std::move(program)),
      resourceDir_(std::move(resourceDir)),
      launch_(std::move(launch)) {}

std::unique_ptr<Window> SettingsProgram::loadWindow(const std::string& layoutName,
                                                    WindowController&) {
  if (layoutName != kSettingsLayout) {
    NI_LOG("no window %s in a desktop engine", layoutName.c_str());
    return nullptr;
  }
  return std::make_unique<ProgramWindow>(*this);
}

bool SettingsProgram::startRequested() {
  if (!requested_) return true;
  // Cleared before the lookup, so a failed start is not tried again until the window is asked for
  // anew.
  requested_ = false;
  std::optional<std::string> path = resolveProgram(program_);
  if (!path) {
    NI_WARN("the settings program %s was not found; the settings window cannot open",
            program_.c_str());
    return false;
  }
  NI_LOG("starting %s", path->c_str());
  // An empty launcher counts as a failed start; calling it would throw.
  if (!launch_ || !launch_({*path, "--resources", resourceDir_})) {
    NI_WARN("the settings program %s could not be started", path->c_str());
    return false;
  }
  return true;
}

std::optional<std::string> resolveProgram(const std::string& program) {
  if (program.empty()) return std::nullopt;
  // A slash makes it a path, and PATH is then not searched.
  if (program.find('/') != std::string::npos) {
    if (::access(program.c_str(), X_OK) == 0) return program;
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // For "/a:/b" start goes 0, 3, 6 and the loop ends past length 5. An empty entry, as after a
  // trailing colon, is skipped and does not stand for the current folder.
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    if (!folder.empty()) {
      std::string candidate = folder + "/" + program;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

std::string settingsProgramFor(const std::string& besideEngine) {
  const char* chosen = std::getenv("NUMBERINPUT_SETTINGS");
  // Taken unchecked: a wrong value shows only when startRequested() tries to resolve it.
  if (chosen && *chosen) return chosen;
  return resolveProgram(besideEngine) ? besideEngine : "numberinput-settings";
}

}  // namespace numberinput::desktop
