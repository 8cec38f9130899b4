// Loading the GTK window binding as a module: what a host is told when the module is missing
// or not the right one, and the real module on a process without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "frontends/common/window_module.h"
#include "tests/support/fakes.h"
#include "tests/support/harness.h"

namespace numberinput::testing {
namespace {

TEST(WindowModule, RefusesWhatIsNotAWindowModuleOfThisInterfaceAndSaysWhy) {
  TempDir dir;
  const std::string text = (dir.path() / "text.so").string();
  std::ofstream(text) << std::string(200, 'x') << "\n";
  struct Case {
    std::string path;
    std::string reason;
  } cases[] = {
      {(dir.path() / "absent.so").string(), "No such file"},
      {text, "invalid ELF header"},
      {NUMBERINPUT_NOT_A_MODULE, " is not a window module"},
      {NUMBERINPUT_OTHER_INTERFACE_MODULE, " is a window module of interface " +
                                               std::to_string(kWindowModuleInterface + 1) +
                                               ", not " + std::to_string(kWindowModuleInterface)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_EQ(WindowModule::open(c.path, &error), nullptr);
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(WindowModule, TheGtkModuleWithoutADisplayGivesNoWindowsAndLogsThroughTheHost) {
  TempDir runtime;
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);

  std::string error;
  std::unique_ptr<WindowModule> module = WindowModule::open(NUMBERINPUT_GTK_WINDOW_MODULE, &error);
  ASSERT_NE(module, nullptr) << error;
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    // The module's own log line arrives in this process's log.
    LogCapture log;
    EXPECT_EQ(module->createWindowSystem("/nonexistent"), nullptr);
    EXPECT_EQ(log.lines, std::vector<std::string>{"no display: the settings window cannot open"});
  }
  module->iterateEvents();

  // With this process's log off, the module's lines are not written anywhere.
  setLogSink(nullptr);
  EXPECT_EQ(module->createWindowSystem("/nonexistent"), nullptr);
}

}  // namespace
}  // namespace numberinput::testing
