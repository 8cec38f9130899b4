// numberinput-settings as the Fcitx5 addon starts it, on a private Xvfb (run_under_xvfb.sh)
// with a private session bus that the test starts: one window, a second start brings it
// forward instead of opening another, closing the window ends the program.
// GoogleTest and the test support before Xlib, whose macros (None, Status) would break them.
#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/main_loop_support.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
// clang-format on
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kTitle = "澄溪输入法设置";

// GTK may take a while to map or close its window on a loaded machine.
constexpr std::chrono::milliseconds kWindowTimeout = 15s;

using numberinput::testing::countLines;
using numberinput::testing::eventually;
using numberinput::testing::readText;

// The exit status once the process ended within the timeout, else -1.
int exitStatus(pid_t pid, std::chrono::milliseconds timeout) {
  int status = -1;
  bool ended = eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeout);
  return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SettingsProgramE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through run_under_xvfb.sh";
    dir_ = numberinput::testing::makeRunFolder("numberinput-settings");
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
    // A window that went away between two requests is an error to note, not to abort on.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // A session bus of our own: the program is one per session on it.
    std::string address;
    bus_ = numberinput::testing::spawnAnnouncing(
        [](int fd) {
          return std::vector<std::string>{"dbus-daemon", "--session", "--nofork",
                                          "--print-address=" + std::to_string(fd)};
        },
        dir_ / "dbus.log", std::nullopt, &address);
    ASSERT_FALSE(address.empty()) << readText(dir_ / "dbus.log");
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    setenv("NUMBERINPUT_LOG", (dir_ / "settings.log").c_str(), 1);
    unsetenv("NUMBERINPUT_RESOURCES");
  }

  void TearDown() override {
    for (pid_t pid : programs_) {
      if (waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
    numberinput::testing::stopChild(bus_, 5s);
    if (display_) XCloseDisplay(display_);
    if (!dir_.empty()) numberinput::testing::removeRunFolder(dir_);
  }

  pid_t startProgram(std::vector<std::string> options = {"--resources", NUMBERINPUT_RESOURCE_DIR}) {
    options.insert(options.begin(), NUMBERINPUT_SETTINGS_PROGRAM);
    pid_t pid = numberinput::testing::spawnChild(options, dir_ / "program.log");
    programs_.push_back(pid);
    return pid;
  }

  std::string titleOf(::Window window) {
    Atom name = XInternAtom(display_, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display_, window, name, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
      title.assign(reinterpret_cast<char*>(data), count);
      XFree(data);
    }
    return title;
  }

  // The viewable top-level windows with the settings window's title.
  std::vector<::Window> settingsWindows() {
    std::vector<::Window> found;
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
      return found;
    }
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display_, children[i], &attributes) &&
          attributes.map_state == IsViewable && titleOf(children[i]) == kTitle) {
        found.push_back(children[i]);
      }
    }
    if (children) XFree(children);
    return found;
  }

  void closeWindow(::Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
  }

  std::string log() { return readText(dir_ / "settings.log"); }

  // Whether window stands above other in the stacking order of the root's children.
  bool above(::Window window, ::Window other) {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    int windowAt = -1, otherAt = -1;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
      for (unsigned int i = 0; i < count; ++i) {  // bottom to top
        if (children[i] == window) windowAt = static_cast<int>(i);
        if (children[i] == other) otherAt = static_cast<int>(i);
      }
      if (children) XFree(children);
    }
    return windowAt >= 0 && otherAt >= 0 && windowAt > otherAt;
  }

  fs::path dir_;
  Display* display_ = nullptr;
  pid_t bus_ = -1;
  std::vector<pid_t> programs_;
};

TEST_F(SettingsProgramE2E, ASecondStartBringsTheOpenWindowForwardAndClosingEndsIt) {
  pid_t first = startProgram();
  ASSERT_TRUE(eventually([&] { return settingsWindows().size() == 1; }, kWindowTimeout))
      << readText(dir_ / "program.log");

  // Another application's window comes on top of it.
  std::vector<::Window> windows = settingsWindows();
  ::Window other =
      XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 400, 300, 0, 0, 0);
  XMapRaised(display_, other);
  // GTK may still be placing its window: raise ours until it stays on top.
  ASSERT_TRUE(eventually(
      [&] {
        XRaiseWindow(display_, other);
        XSync(display_, False);
        std::this_thread::sleep_for(100ms);
        return above(other, windows[0]);
      },
      kWindowTimeout));

  pid_t second = startProgram();
  // The second start hands over to the first and leaves at once, opening nothing.
  EXPECT_EQ(exitStatus(second, 15s), 0) << readText(dir_ / "program.log");
  EXPECT_TRUE(eventually([&] { return countLines(log(), "activate") == 2; }, kWindowTimeout))
      << log();
  EXPECT_EQ(settingsWindows().size(), 1u);
  EXPECT_TRUE(eventually([&] { return above(windows[0], other); }, kWindowTimeout));
  EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0) << "the first program ended";
  XDestroyWindow(display_, other);

  windows = settingsWindows();
  ASSERT_EQ(windows.size(), 1u);
  closeWindow(windows[0]);
  EXPECT_EQ(exitStatus(first, 15s), 0) << log();
  EXPECT_TRUE(settingsWindows().empty());
}

TEST_F(SettingsProgramE2E, RunFromTheBuildTreeItFindsTheBuildTreesLayouts) {
  pid_t program = startProgram({});
  ASSERT_TRUE(eventually([&] { return settingsWindows().size() == 1; }, kWindowTimeout))
      << readText(dir_ / "program.log");
  // The window can be listed before the program takes its close requests (a loaded machine
  // shows it): ask again until the program ends, as a user would click again.
  int status = -1;
  for (int attempt = 0; attempt < 15 && status == -1; ++attempt) {
    std::vector<::Window> windows = settingsWindows();
    if (!windows.empty()) closeWindow(windows[0]);
    status = exitStatus(program, 2s);
  }
  EXPECT_EQ(status, 0) << readText(dir_ / "program.log");
}

TEST_F(SettingsProgramE2E, WithoutADisplayItSaysSoAndEnds) {
  std::string display = std::getenv("DISPLAY");
  unsetenv("DISPLAY");
  pid_t program = startProgram();
  setenv("DISPLAY", display.c_str(), 1);
  EXPECT_EQ(exitStatus(program, 15s), 1);
  EXPECT_NE(readText(dir_ / "program.log").find("no display"), std::string::npos);
}

TEST_F(SettingsProgramE2E, MissingLayoutIsReportedAndNothingStaysRunning) {
  pid_t program = startProgram({"--resources", dir_.string()});
  EXPECT_EQ(exitStatus(program, 15s), 1);
  EXPECT_NE(readText(dir_ / "program.log").find("cannot load the settings window"),
            std::string::npos);
  EXPECT_TRUE(settingsWindows().empty());
}

}  // namespace
