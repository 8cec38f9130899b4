// A window binding built as a module of its own, which a host loads when it first needs a
// window: a host that never shows one (a scripted run) never loads the toolkit and the many
// libraries behind it.
#pragma once

#include <memory>
#include <string>

#include "platform/window.h"

namespace numberinput {

// Raised whenever the entry points below or the window role change, so that a module left
// from another build is refused instead of called.
inline constexpr int kWindowModuleInterface = 1;

extern "C" {
// What a window module exports, with C linkage, under these names.

// kWindowModuleInterface as the module was built.
int numberinput_window_module_interface();
// A window system on the module's toolkit, or null when the toolkit cannot start (no display;
// the module logs why). layoutDir holds the layouts. The module's log lines go to log and its
// warnings to warn, the host's own sinks. The caller owns the result.
WindowSystem* numberinput_window_module_create(const char* layoutDir, void (*log)(const char* line),
                                               void (*warn)(const char* line));
// Handles the toolkit's pending events without blocking.
void numberinput_window_module_iterate();
}

class WindowModule {
 public:
  // Loads the module at path; null, with the reason in *error, when the file is missing, does
  // not load or is not a module of this interface. A loaded module stays for the process's life
  // (the windows it makes run its code).
  static std::unique_ptr<WindowModule> open(const std::string& path, std::string* error);

  // The module's window system, its lines sent to this process's log; null when it cannot
  // start.
  std::unique_ptr<WindowSystem> createWindowSystem(const std::string& layoutDir);
  void iterateEvents();

 private:
  using Create = decltype(&numberinput_window_module_create);
  using Iterate = decltype(&numberinput_window_module_iterate);
  WindowModule(Create create, Iterate iterate) : create_(create), iterate_(iterate) {}

  Create create_;
  Iterate iterate_;
};

}  // namespace numberinput
