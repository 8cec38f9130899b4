// Start-up of the terminal host, shared by the interactive and the scripted runs: open the code
// tables, create the server, make the one controller for the terminal's text and activate it.
#pragma once

#include <memory>
#include <string>

#include "engine/number_input_controller.h"
#include "frontends/terminal/terminal_server.h"
#include "frontends/terminal/text_field.h"
#include "platform/bundle.h"

namespace numberinput {

// The build tree's resource folder when its tables are there, else the installed one.
std::string defaultResourceDir();
// The message catalogues: the build tree's when run from there, else the installed ones.
std::string defaultLocaleDir();
// The GTK window module: the build tree's when run from there, else the one installed beside
// the program's prefix; "" when the host was built without it.
std::string gtkWindowModulePath();

class TerminalHost {
 public:
  static constexpr const char* kBundleIdentifier = "org.numberinput.terminal";

  // windowSystem may be null and must outlive the host.
  TerminalHost(const std::string& resourceDir, const std::string& defaultsPath,
               WindowSystem* windowSystem);
  ~TerminalHost();

  NumberInputController& controller() { return *controller_; }
  TextField& field() { return field_; }
  TerminalServer& server() { return server_; }
  // Empty when both tables opened; otherwise one line that says what is missing.
  const std::string& tablesWarning() const { return tablesWarning_; }

 private:
  DirectoryBundle bundle_;
  std::string tablesWarning_;
  TerminalServer server_;
  TextField field_{server_.frame()};
  std::unique_ptr<NumberInputController> controller_;
};

}  // namespace numberinput
