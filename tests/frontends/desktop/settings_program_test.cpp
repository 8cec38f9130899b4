// The settings program the desktop bindings start, without either framework.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "frontends/desktop/settings_program.h"
#include "platform/window.h"
#include "tests/support/harness.h"

namespace numberinput::desktop {
namespace {

namespace fs = std::filesystem;

// Makes a runnable file and hands its path back, so a test can create and name it in one
// expression. The temporary stream closes at the end of its statement, so the text is on disk
// before the mode is replaced by the owner's read, write and execute bits.
fs::path executable(const fs::path& path) {
  std::ofstream(path) << "#!/bin/sh\n";
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

TEST(SettingsProgram, FoundByPathOrInPath) {
  testing::TempDir dir;
  const fs::path program = executable(dir.path() / "numberinput-settings");
  const fs::path plain = dir.path() / "not-executable";
  std::ofstream(plain) << "text\n";
  const char* saved = getenv("PATH");
  // Copied because setenv below may invalidate the pointer getenv returned.
  std::string path = saved ? saved : "";
  // The first entry does not exist, so a bare name is found only if the search goes on to the
  // second.
  setenv("PATH", ("/nonexistent:" + dir.path().string()).c_str(), 1);
  EXPECT_EQ(resolveProgram(program.string()), program.string());
  EXPECT_EQ(resolveProgram("numberinput-settings"), program.string());
  // The file exists but has no execute bit: that rules it out by path here and by name in the next
  // check.
  EXPECT_EQ(resolveProgram(plain.string()), std::nullopt);
  EXPECT_EQ(resolveProgram("not-executable"), std::nullopt);
  EXPECT_EQ(resolveProgram((dir.path() / "absent").string()), std::nullopt);
  EXPECT_EQ(resolveProgram(""), std::nullopt);
  setenv("PATH", path.c_str(), 1);
}

TEST(SettingsProgram, EveryRequestOfOneActionStartsItOnce) {
  testing::TempDir dir;
  const fs::path program = executable(dir.path() / "settings");
  std::vector<std::vector<std::string>> started;
  bool launches = true;
  // The launcher only records its arguments and returns the captured flag, so no process runs and
  // the test can switch the outcome to failure later.
  SettingsProgram settings(program.string(), "/resources",
                           [&](const std::vector<std::string>& argv) {
                             started.push_back(argv);
                             return launches;
                           });
  // With nothing requested the call reports success and launches nothing.
  EXPECT_TRUE(settings.startRequested());
  EXPECT_TRUE(started.empty());

  // Loading and showing a window ask twice: one start.
  WindowController store("SettingsWindowController", &settings);
  store.showWindow();
  ASSERT_NE(store.window(), nullptr);
  EXPECT_TRUE(settings.startRequested());
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], (std::vector<std::string>{program.string(), "--resources", "/resources"}));
  // The start above used up the request, so asking again succeeds without a second launch.
  EXPECT_TRUE(settings.startRequested());
  EXPECT_EQ(started.size(), 1u);

  // A new request after the first was served. The launcher is reached, which raises the count to
  // 2, but its false result comes back through startRequested.
  store.showWindow();
  launches = false;
  EXPECT_FALSE(settings.startRequested());
  EXPECT_EQ(started.size(), 2u);

  // No other window is offered.
  WindowController menu("MainMenu", &settings);
  EXPECT_EQ(menu.window(), nullptr);
}

// The launcher here would return true, so the false result and the empty record show that the path
// is checked before the launcher is called.
TEST(SettingsProgram, AMissingProgramIsNotStarted) {
  std::vector<std::vector<std::string>> started;
  SettingsProgram settings("/nonexistent/numberinput-settings", "/resources",
                           [&](const std::vector<std::string>& argv) {
                             started.push_back(argv);
                             return true;
                           });
  settings.requestShow();
  EXPECT_FALSE(settings.startRequested());
  EXPECT_TRUE(started.empty());
}

// NUMBERINPUT_SETTINGS names a stand-in (the tests use one); without it the installed program,
// and when that is not there, the name, looked up in PATH at each start.
TEST(SettingsProgram, ChosenByEnvironmentThenInstalledThenName) {
  testing::TempDir dir;
  const fs::path installed = executable(dir.path() / "numberinput-settings");
  const char* saved = getenv("NUMBERINPUT_SETTINGS");
  // An optional keeps an unset variable apart from a set one, so the end of the test can put back
  // either state. The text is copied before setenv changes the environment.
  std::optional<std::string> kept = saved ? std::optional<std::string>(saved) : std::nullopt;
  setenv("NUMBERINPUT_SETTINGS", "/stand/in", 1);
  // The variable wins although the installed program exists, and its value comes back unchanged.
  EXPECT_EQ(settingsProgramFor(installed.string()), "/stand/in");
  unsetenv("NUMBERINPUT_SETTINGS");
  EXPECT_EQ(settingsProgramFor(installed.string()), installed.string());
  EXPECT_EQ(settingsProgramFor((dir.path() / "absent").string()), "numberinput-settings");
  setenv("NUMBERINPUT_SETTINGS", "", 1);
  EXPECT_EQ(settingsProgramFor(installed.string()), installed.string());
  if (kept) {
    setenv("NUMBERINPUT_SETTINGS", kept->c_str(), 1);
  } else {
    unsetenv("NUMBERINPUT_SETTINGS");
  }
}

}  // namespace
}  // namespace numberinput::desktop
