// A scripted run: plays a key script on the host and prints what was committed.
#pragma once

#include <ostream>
#include <vector>

#include "frontends/common/key_script.h"
#include "frontends/terminal/terminal_form.h"
#include "frontends/terminal/terminal_host.h"

namespace numberinput {

// Plays steps one at a time, as they arrive. Keys the engine does not consume go to the text
// field. Without trace, out gets the whole text and a newline at finish(); with trace, one
// JSON line per step and then {"text":...}. A <Menu> step that opens the terminal form prints
// the form's values on err and closes it.
class ScriptedRun {
 public:
  // toTerminal: out is a terminal, where the text is drawn harmlessly (it may hold a table's
  // control characters); into a pipe or a file it goes as it is.
  ScriptedRun(TerminalHost& host, bool trace, TerminalWindowSystem* forms, std::ostream& out,
              std::ostream& err, bool toTerminal = false);
  void play(const ScriptStep& step);
  void finish();

 private:
  TerminalHost& host_;
  bool trace_;
  TerminalWindowSystem* forms_;
  std::ostream& out_;
  std::ostream& err_;
  bool toTerminal_;
};

// A whole script at once.
void runScript(TerminalHost& host, const std::vector<ScriptStep>& steps, bool trace,
               TerminalWindowSystem* forms, std::ostream& out, std::ostream& err);

}  // namespace numberinput
