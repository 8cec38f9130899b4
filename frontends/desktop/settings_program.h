// The settings window of the desktop engines, which is a program of its own
// (numberinput-settings): the Fcitx5 addon runs inside the fcitx5 daemon, which must not host
// GTK, and the IBus engine stays free of it too (a window closed from outside could end it).
//
// The window role is kept so that the engine's menu item works as it does elsewhere: showing
// the window asks for the program, and the binding starts it once per user action however
// often the engine asked. The program runs once per session and brings its window forward
// when started again.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window.h"

namespace numberinput::desktop {

class SettingsProgram : public WindowSystem {
 public:
  // Starts argv[0] with its arguments, without waiting; false when it cannot be started.
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

  // program: a path, or a name looked up in PATH when started.
  SettingsProgram(std::string program, std::string resourceDir, Launcher launch);

  // A stand-in for the settings window; null for any other layout.
  std::unique_ptr<Window> loadWindow(const std::string& layoutName,
                                     WindowController& owner) override;
  // No layout is loaded inside the daemon.
  bool loadLayout(const std::string&) override { return false; }
  // The program brings its own window forward.
  void activateIgnoringOtherApps() override {}

  void requestShow() { requested_ = true; }
  // Starts the program when a window was asked for since the last call. False (and one
  // warning) when it was asked for and could not be started.
  bool startRequested();

  const std::string& program() const { return program_; }

 private:
  std::string program_;
  std::string resourceDir_;
  Launcher launch_;
  bool requested_ = false;
};

// The executable a program name or path stands for: a path as it is when it can be run, a
// bare name through PATH; nothing when there is none.
std::optional<std::string> resolveProgram(const std::string& program);

// The settings program a desktop engine starts: NUMBERINPUT_SETTINGS when set, else the one
// beside the engine (built beside it in the build tree, or installed with it) when it is
// there, else numberinput-settings looked up in PATH when started.
std::string settingsProgramFor(const std::string& besideEngine);

}  // namespace numberinput::desktop
