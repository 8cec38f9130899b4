// The interactive session: keys from the terminal go to the engine (or to the input menu and
// the settings form while they are open), and the screen is drawn after each of them.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "frontends/terminal/key_decoder.h"
#include "frontends/terminal/raw_terminal.h"
#include "frontends/terminal/terminal_form.h"
#include "frontends/terminal/terminal_host.h"
#include "frontends/terminal/terminal_screen.h"

namespace numberinput {

class InteractiveSession {
 public:
  // forms: the terminal's window system when the settings open as a form, else null.
  InteractiveSession(TerminalHost& host, TerminalWindowSystem* forms);

  // False when the key ends the session.
  bool handle(const DecodedKey& key);
  Screen screen() const;
  // A warning to show on top of the screen (the latest one is shown); from any thread.
  void addWarning(std::string line);

  // Reads keys from inputFd and draws on outputFd until Ctrl-C, Ctrl-D, the end of input or
  // stopFd turning readable (a stop signal; -1 for none). idle runs between keys (GTK events),
  // at least every 20 ms when given.
  void run(int inputFd, int outputFd, const RawTerminal& terminal,
           const std::function<void()>& idle, int stopFd = -1);

 private:
  void dispatch(const DecodedKey& key);

  TerminalHost& host_;
  TerminalWindowSystem* forms_;
  bool menuOpen_ = false;
  mutable std::mutex warningsMutex_;
  std::vector<std::string> warnings_;
};

}  // namespace numberinput
