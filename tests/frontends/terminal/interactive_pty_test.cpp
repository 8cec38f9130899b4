// numberinput in interactive mode under a pseudo-terminal: it draws, takes keys, commits, and
// gives the terminal back as it found it, also when it is killed by a signal.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/harness.h"

namespace numberinput::testing {
namespace {

class Interactive : public ::testing::Test {
 protected:
  void SetUp() override {
    struct winsize size {};
    size.ws_row = 40;
    size.ws_col = 100;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
    ASSERT_TRUE(before_.c_lflag & ICANON);
    ASSERT_TRUE(before_.c_lflag & ECHO);
    // Keys typed before the program even starts wait in the terminal's input.
    if (!typedAhead_.empty()) send(typedAhead_);
    const std::string defaults = (dir_.path() / "defaults").string();
    const std::string log = (dir_.path() / "log").string();
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      close(master_);
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      if (slave_ > 2) close(slave_);
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      if (!display_.empty()) {
        setenv("DISPLAY", display_.c_str(), 1);
        setenv("GDK_BACKEND", "x11", 1);
      }
      setenv("TERM", "xterm", 1);
      struct rlimit noCore {};  // SIGQUIT would leave a core file
      setrlimit(RLIMIT_CORE, &noCore);
      execl(binary_.c_str(), binary_.c_str(), "--defaults", defaults.c_str(), "--resources",
            resources_.c_str(), "--log", log.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  void TearDown() override {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(slave_);
  }

  // Reads the screen until needle shows up in what came since the last call (or 10 s pass).
  bool waitFor(const std::string& needle) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (screen_.find(needle, mark_) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd wait{master_, POLLIN, 0};
      if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) return false;
      char buffer[4096];
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;
      screen_.append(buffer, static_cast<size_t>(n));
    }
    mark_ = screen_.find(needle, mark_) + needle.size();
    return true;
  }

  void send(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // The exit status, once the process ended (fails the test after 10 s).
  int waitExit() {
    int status = 0;
    for (int i = 0; i < 1000; ++i) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return status;
      }
      // Keep draining, so the process never blocks on a full terminal.
      char buffer[4096];
      pollfd wait{master_, POLLIN, 0};
      if (poll(&wait, 1, 10) > 0) {
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0) screen_.append(buffer, static_cast<size_t>(n));
      }
    }
    ADD_FAILURE() << "numberinput did not exit\n" << screen_;
    return -1;
  }

  // F2, the menu's item, then Esc: the settings as a terminal form, and back to the session.
  void openAndLeaveTheSettingsForm() {
    send("\x1bOQ");
    ASSERT_TRUE(waitFor("澄溪输入法设置")) << screen_;
    send("\r");
    ASSERT_TRUE(waitFor("Script")) << screen_;
    send("\x1b");
    ASSERT_TRUE(waitFor("F2: input menu")) << screen_;
  }

  void expectTerminalRestored() {
    struct termios after {};
    ASSERT_EQ(tcgetattr(slave_, &after), 0);
    EXPECT_EQ(after.c_lflag, before_.c_lflag);
    EXPECT_EQ(after.c_iflag, before_.c_iflag);
    EXPECT_EQ(after.c_oflag, before_.c_oflag);
    EXPECT_TRUE(after.c_lflag & ICANON);
    EXPECT_TRUE(after.c_lflag & ECHO);
  }

  std::string logText() const {
    std::ifstream file(dir_.path() / "log");
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }

  std::string typedAhead_;
  std::string binary_ = NUMBERINPUT_BINARY;
  std::string display_;  // none unless a test sets one
  std::string resources_ = NUMBERINPUT_TABLES;
  TempDir dir_;
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  struct termios before_ {};
  std::string screen_;
  size_t mark_ = 0;
};

TEST_F(Interactive, DrawsTakesKeysCommitsAndRestoresTheTerminal) {
  ASSERT_TRUE(waitFor("F2: input menu")) << screen_;
  struct termios raw {};
  ASSERT_EQ(tcgetattr(slave_, &raw), 0);
  EXPECT_FALSE(raw.c_lflag & ICANON);
  EXPECT_FALSE(raw.c_lflag & ECHO);
  EXPECT_FALSE(raw.c_lflag & ISIG);

  send("2512");
  ASSERT_TRUE(waitFor("\x1b[4m2512\x1b[24m")) << screen_;  // the code, underlined
  ASSERT_TRUE(waitFor("1. 中")) << screen_;                // the panel under it
  ASSERT_TRUE(waitFor("1/3")) << screen_;                  // page 1 of 3: 2512 lists 27 characters
  send(" ");
  ASSERT_TRUE(waitFor("中\x1b[7m")) << screen_;  // committed, the cursor after it
  // Full-width digits arrive as UTF-8 and count as digits; an arrow key adds nothing.
  send("\xef\xbc\x92\x1b[A");
  ASSERT_TRUE(waitFor("\x1b[4m2\x1b[24m")) << screen_;
  send("\r");
  ASSERT_TRUE(waitFor("中2\x1b[7m")) << screen_;

  // F2, its item, then the form: the first row (script) changes at once in the defaults.
  send("\x1bOQ");
  ASSERT_TRUE(waitFor("澄溪输入法设置")) << screen_;
  send("\r");
  ASSERT_TRUE(waitFor("Script")) << screen_;
  send(" ");
  ASSERT_TRUE(waitFor("繁體")) << screen_;
  std::ifstream file(dir_.path() / "defaults");
  std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(stored.find("switchSimplified=繁體"), std::string::npos) << stored;
  send("\x1b");  // a lone Esc closes the form
  ASSERT_TRUE(waitFor("F2: input menu")) << screen_;

  send("\x04");
  int status = waitExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << screen_;
  EXPECT_TRUE(waitFor("\x1b[?1049l")) << screen_;  // back from the alternate screen
  EXPECT_TRUE(waitFor("中2\r\n")) << screen_;      // the text, printed after the session
  expectTerminalRestored();
}

class TypedAhead : public Interactive {
 protected:
  TypedAhead() { typedAhead_ = "2512 "; }
};

TEST_F(TypedAhead, KeysTypedBeforeTheScreenOpensAreKept) {
  ASSERT_TRUE(waitFor("F2: input menu")) << screen_;
  ASSERT_TRUE(waitFor("中\x1b[7m")) << screen_;  // committed by the Space typed ahead
  send("\x04");
  int status = waitExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << screen_;
  EXPECT_TRUE(waitFor("中\r\n")) << screen_;
  expectTerminalRestored();
}

// With learning on, the help line names the key pair that forgets a learned entry; the user's
// data stays in this test's folder.
class LearningOn : public Interactive {
 protected:
  LearningOn() {
    setenv("XDG_DATA_HOME", dir_.path().c_str(), 1);
    const std::string set = binary_ + " --defaults " + (dir_.path() / "defaults").string() +
                            " --set learning=1 >/dev/null 2>&1";
    EXPECT_EQ(std::system(set.c_str()), 0);
  }
  ~LearningOn() override { unsetenv("XDG_DATA_HOME"); }
};

TEST_F(LearningOn, TheHelpLineNamesDeleteAndANumber) {
  ASSERT_TRUE(waitFor("Del 1-9: forget learned")) << screen_;
  send("\x04");
  int status = waitExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << screen_;
}

TEST_F(Interactive, WithoutLearningTheHelpLineHasNoForgetKey) {
  ASSERT_TRUE(waitFor("Ctrl-C/Ctrl-D: quit")) << screen_;
  EXPECT_EQ(screen_.find("Del 1-9"), std::string::npos) << screen_;
  send("\x04");
  waitExit();
}

class HostileTable : public Interactive {
 protected:
  HostileTable() {
    Edition edition;
    edition.characters = {{2, "\x1b[2J\x1b]0;owned\x07中", 1},
                          {2,
                           "\xc2\x9b"
                           "31m和",
                           1}};
    writeCodeTable(tables_.path() / "QorUsb.db", edition);
    writeCodeTable(tables_.path() / "Qor_CHT.dat", edition);
    resources_ = tables_.path().string();
  }
  TempDir tables_;
};

TEST_F(HostileTable, ControlCharactersOfACandidateAreDrawnHarmlessly) {
  ASSERT_TRUE(waitFor("F2: input menu")) << screen_;
  send("2");
  ASSERT_TRUE(waitFor("1. ^[[2J^[]0;owned^G中")) << screen_;
  ASSERT_TRUE(
      waitFor("2. \xef\xbf\xbd"
              "31m和"))
      << screen_;
  send(" \x04");
  int status = waitExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << screen_;
  EXPECT_TRUE(waitFor("^[[2J^[]0;owned^G中\r\n")) << screen_;  // the text printed at the end
  for (const char* raw : {"\x1b[2J", "\x1b]0;", "\x07", "\xc2\x9b"})
    EXPECT_EQ(screen_.find(raw), std::string::npos) << ::testing::PrintToString(raw);
  expectTerminalRestored();
}

// A signal from outside ends the session as Ctrl-D does, what was committed printed (the code
// in progress is not), and the process ends by that signal.
class StopSignal : public Interactive, public ::testing::WithParamInterface<int> {};

TEST_P(StopSignal, PrintsTheTextRestoresTheTerminalAndEndsByTheSignal) {
  ASSERT_TRUE(waitFor("F2: input menu")) << screen_;
  send("2512 25");
  ASSERT_TRUE(waitFor("\x1b[4m25\x1b[24m")) << screen_;
  kill(pid_, GetParam());
  int status = waitExit();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status << "\n" << screen_;
  EXPECT_TRUE(waitFor("\x1b[?1049l")) << screen_;  // back from the alternate screen
  EXPECT_TRUE(waitFor("中\r\n")) << screen_;       // then the text
  expectTerminalRestored();
}

INSTANTIATE_TEST_SUITE_P(FromOutside, StopSignal,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

TEST_F(Interactive, CtrlCQuits) {
  ASSERT_TRUE(waitFor("F2: input menu")) << screen_;
  send("ab\x03");
  int status = waitExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << screen_;
  EXPECT_TRUE(waitFor("ab\r\n")) << screen_;
  expectTerminalRestored();
}

// The script changed in the settings form while a code stands: the code stays, and from its
// next key on the lookups are the new edition's (25 is 里 in the simplified one, 還 in the
// traditional one; 4 is 这 / 這). The store is the controller's own: nothing is made anew.
TEST_F(Interactive, TheScriptChangedInTheFormCountsFromTheNextKeyAndTheCodeStays) {
  ASSERT_TRUE(waitFor("F2: input menu")) << screen_;
  send("2");
  ASSERT_TRUE(waitFor("是")) << screen_;
  send("\x1bOQ");
  ASSERT_TRUE(waitFor("澄溪输入法设置")) << screen_;
  send("\r");
  ASSERT_TRUE(waitFor("Script")) << screen_;
  send("\r");  // 简体 -> 繁體
  ASSERT_TRUE(waitFor("繁體")) << screen_;
  send("\x1b");
  ASSERT_TRUE(waitFor("F2: input menu")) << screen_;
  send("5 4 \x04");
  int status = waitExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << screen_;
  EXPECT_TRUE(waitFor("還這\r\n")) << screen_;
  // One controller, one settings store for the whole session.
  std::istringstream log(logText());
  size_t made = 0;
  for (std::string line; std::getline(log, line);) made += line == "init" || line == "window init";
  EXPECT_EQ(made, 2u) << logText();
}

// A display is named but no server answers: the window module is loaded (only now, for the
// window) and cannot start GTK, which is logged; the settings open as a terminal form.
class DisplayWithoutServer : public Interactive {
 protected:
  DisplayWithoutServer() { display_ = ":9911"; }
};

TEST_F(DisplayWithoutServer, TheWindowCannotOpenTheFormStandsInAndTheSessionRuns) {
  ASSERT_TRUE(waitFor("F2: input menu")) << screen_;
  openAndLeaveTheSettingsForm();
  if (HasFatalFailure()) return;
  send("2512 \x04");
  int status = waitExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << screen_;
  EXPECT_TRUE(waitFor("中\r\n")) << screen_;
  const std::string log = logText();
  EXPECT_NE(log.find("loaded the window module"), std::string::npos) << log;
  EXPECT_NE(log.find("no display: the settings window cannot open"), std::string::npos) << log;
}

// The program alone, as if installed without its window module: with a display named, it says
// so once and carries on with the terminal form; a scripted run never needs the module.
class WithoutWindowModule : public DisplayWithoutServer {
 protected:
  WithoutWindowModule() {
    std::filesystem::create_directories(install_.path() / "bin");
    binary_ = (install_.path() / "bin" / "numberinput").string();
    std::filesystem::copy_file(NUMBERINPUT_BINARY, binary_);
  }
  TempDir install_;
};

TEST_F(WithoutWindowModule, AMissingModuleIsToldAndTheFormStandsIn) {
  ASSERT_TRUE(waitFor("cannot load the settings window (")) << screen_;
  ASSERT_TRUE(waitFor("gtk-window.so")) << screen_;
  ASSERT_TRUE(waitFor("the settings open as a terminal form")) << screen_;
  openAndLeaveTheSettingsForm();
  if (HasFatalFailure()) return;
  send("\x04");
  int status = waitExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << screen_;
  // Printed again on standard error once the terminal is given back.
  EXPECT_TRUE(waitFor("numberinput: warning: cannot load the settings window")) << screen_;
  expectTerminalRestored();
}

TEST(WindowModuleAbsent, AScriptedRunNeverNeedsIt) {
  TempDir install;
  std::filesystem::create_directories(install.path() / "bin");
  const std::string binary = (install.path() / "bin" / "numberinput").string();
  std::filesystem::copy_file(NUMBERINPUT_BINARY, binary);
  const std::string command = "DISPLAY=:9911 " + binary +
                              " --resources " NUMBERINPUT_TABLES " --defaults " +
                              (install.path() / "defaults").string() + " --keys '1 ' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(out, "不\n");
}

}  // namespace
}  // namespace numberinput::testing
