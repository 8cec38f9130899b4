/*
 * Switches the terminal to raw mode with a separate screen and puts it back however the process
 * ends in the ordinary ways. enter() saves the old settings in file-level variables, which the
 * destructor, restoreNow(), the exit hook and the terminate handler all reach through
 * restoreTerminal(). Because that state is shared, only one RawTerminal can be active at a time.
 */
#include "frontends/terminal/raw_terminal.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace numberinput {
namespace {

// Kept where a signal handler can reach them without locks or allocation.
struct termios savedTermios;
int savedInputFd = -1;
int savedOutputFd = -1;
volatile sig_atomic_t rawActive = 0;
volatile sig_atomic_t resized = 0;
std::terminate_handler previousTerminate = nullptr;

// Entering opens the alternate screen and hides the cursor; leaving resets the colours, shows the
// cursor and returns to the normal screen.
constexpr char kEnter[] = "\x1b[?1049h\x1b[?25l";
constexpr char kLeave[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

// Async-signal-safe: only tcsetattr and write.
void restoreTerminal() {
  if (!rawActive) return;
  // Cleared first, so a later call, such as the exit hook after the destructor, does nothing.
  rawActive = 0;
  tcsetattr(savedInputFd, TCSANOW, &savedTermios);
  ssize_t ignored = write(savedOutputFd, kLeave, sizeof kLeave - 1);
  (void)ignored;
}

void onResize(int) {
  resized = 1;
}

void onTerminate() {
  restoreTerminal();
  if (previousTerminate) previousTerminate();
  // Reached when there was no earlier handler or it returned; a terminate handler must not return.
  std::abort();
}

}  // namespace

std::unique_ptr<RawTerminal> RawTerminal::enter(int inputFd, int outputFd, std::string* error) {
  if (tcgetattr(inputFd, &savedTermios) != 0) {
    if (error) *error = std::string("standard input is no terminal: ") + std::strerror(errno);
    return nullptr;
  }
  savedInputFd = inputFd;
  savedOutputFd = outputFd;

  static bool exitHookInstalled = false;
  if (!exitHookInstalled) {
    std::atexit(restoreTerminal);
    exitHookInstalled = true;
  }
  previousTerminate = std::set_terminate(onTerminate);
  struct sigaction resize {};
  resize.sa_handler = onResize;  // no SA_RESTART: the wait for keys wakes up to redraw
  sigemptyset(&resize.sa_mask);
  sigaction(SIGWINCH, &resize, nullptr);

  struct termios raw = savedTermios;
  // Without ICRNL, Return arrives as "\r"; without ISIG below, Ctrl-C arrives as byte 0x03 for the
  // decoder instead of raising a signal.
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Set before the switch, so an exit just after it still restores the settings.
  rawActive = 1;
  // TCSANOW, not TCSAFLUSH: keys typed before the session opened are kept and read first.
  if (tcsetattr(inputFd, TCSANOW, &raw) != 0) {
    rawActive = 0;
    if (error)
      *error = std::string("cannot switch the terminal to raw mode: ") + std::strerror(errno);
    return nullptr;
  }
  ssize_t ignored = write(outputFd, kEnter, sizeof kEnter - 1);
  (void)ignored;
  return std::unique_ptr<RawTerminal>(new RawTerminal(outputFd));
}

RawTerminal::~RawTerminal() {
  restoreTerminal();
  signal(SIGWINCH, SIG_DFL);
  std::set_terminate(previousTerminate);
}

int RawTerminal::rows() const {
  struct winsize size {};
  if (ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) return size.ws_row;
  return 24;
}

int RawTerminal::columns() const {
  struct winsize size {};
  if (ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

void RawTerminal::restoreNow() {
  restoreTerminal();
}

bool RawTerminal::takeResized() {
  if (!resized) return false;
  // Several resizes before this call count as one.
  resized = 0;
  return true;
}

}  // namespace numberinput
