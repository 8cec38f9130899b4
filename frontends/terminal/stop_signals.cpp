#include "frontends/terminal/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "frontends/terminal/raw_terminal.h"

namespace numberinput::stop_signals {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile sig_atomic_t asked = 0;
int pipeFds[2] = {-1, -1};

// Async-signal-safe: a flag, a byte into the pipe, and for the second signal what the
// terminal's own handler does.
void onStopSignal(int signalNumber) {
  if (asked == 0) {
    asked = signalNumber;
    char byte = 1;
    ssize_t ignored = write(pipeFds[1], &byte, 1);
    (void)ignored;
    return;
  }
  RawTerminal::restoreNow();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

}  // namespace

void install() {
  if (pipeFds[0] >= 0) return;
  // A pipe rather than a wake-up of the main thread: the signal may be taken by any thread.
  if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : kSignals) sigaction(signalNumber, &action, nullptr);
}

int fd() {
  return pipeFds[0];
}

int received() {
  return asked;
}

void endProcessIfAsked() {
  int signalNumber = asked;
  if (signalNumber == 0) return;
  signal(signalNumber, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signalNumber);
}

}  // namespace numberinput::stop_signals
